#pragma once

#include <GL/glew.h>

// While one lives, draws, clears and blits reach no pixel and no driver code is made for them
// (they are rendered on the condition of a query that counted nothing), but the programs,
// buffers and state they ask for are made and set as usual: a rehearsal can build what a look
// needs without paying for drawing it.
class DiscardedDraws {
public:
    DiscardedDraws();
    ~DiscardedDraws();
    DiscardedDraws(const DiscardedDraws&) = delete;
    DiscardedDraws& operator=(const DiscardedDraws&) = delete;

private:
    GLuint _query = 0;
};
