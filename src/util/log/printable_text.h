#pragma once

#include <string>
#include <string_view>

// Text from outside the program (an environment setting, a server's words) made fit for one log or
// error line: printable UTF-8 stays as it is; control characters (a line feed, an escape sequence's
// ESC, a bell, C1 controls) and bytes that are not UTF-8 are written as \xHH, so the terminal obeys
// none of them and one line stays one line.
std::string PrintableText(std::string_view text);
