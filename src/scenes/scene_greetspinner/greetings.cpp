/*
 * Returns the length in characters of the longest name in kGreetings.
 */
#include "scenes/scene_greetspinner/greetings.h"

#include <algorithm>

namespace greetspinner {

size_t longest_greeting() {
    return std::ranges::max(kGreetings, {}, &std::string_view::size).size();
}

}  // namespace greetspinner
