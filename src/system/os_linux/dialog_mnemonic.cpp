/*
 * Rewrites a caption's mnemonic marks for the toolkit, e.g. "&Save_As && Quit" becomes "_Save__As
 * & Quit".
 */
#include "system/os_linux/dialog_internal.h"

namespace os {

std::string ToolkitMnemonic(const std::string& caption) {
    std::string result;
    for (size_t i = 0; i < caption.size(); ++i) {
        const char c = caption[i];
        if (c == '_') {
            // A literal underscore is doubled so the toolkit shows it rather than taking it as a
            // mark.
            result += "__";
        } else if (c == '&' && i + 1 < caption.size() && caption[i + 1] == '&') {
            result += '&';
            ++i;
        } else if (c == '&') {
            result += '_';
        } else {
            result += c;
        }
    }
    return result;
}

}  // namespace os
