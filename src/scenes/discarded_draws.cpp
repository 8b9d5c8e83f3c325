#include "scenes/discarded_draws.h"

DiscardedDraws::DiscardedDraws() {
    glGenQueries(1, &_query);
    glBeginQuery(GL_ANY_SAMPLES_PASSED, _query);
    glEndQuery(GL_ANY_SAMPLES_PASSED);
    // Waiting is free: nothing was drawn inside the query.
    glBeginConditionalRender(_query, GL_QUERY_WAIT);
}

DiscardedDraws::~DiscardedDraws() {
    glEndConditionalRender();
    glDeleteQueries(1, &_query);
}
