/*
 * Cuts a command-line text into arguments in one left-to-right pass: the outer loop skips blanks
 * and starts an argument, and the inner loop extends it up to an unquoted blank or the end.
 */
#include "Host/System/HostSystem.h"

namespace HostSystem {

std::vector<std::string> SplitArguments(const std::string& text) {
    std::vector<std::string> arguments;
    size_t i = 0;
    const size_t n = text.size();
    while (true) {
        while (i < n && (text[i] == ' ' || text[i] == '\t')) ++i;
        if (i >= n) break;
        std::string argument;
        bool quoted = false;
        while (i < n) {
            size_t slashes = 0;
            while (i < n && text[i] == '\\') {
                ++slashes;
                ++i;
            }
            if (i < n && text[i] == '"') {
                // 2k backslashes before a quote give k and the quote groups; 2k+1 give k and a quote.
                argument.append(slashes / 2, '\\');
                // Three backslashes and a quote give one backslash and a literal quote.
                if (slashes % 2) {
                    argument += '"';
                } else if (quoted && i + 1 < n && text[i + 1] == '"') {
                    // Inside quotes a doubled quote stands for one, and the group stays open.
                    argument += '"';
                    ++i;
                } else {
                    quoted = !quoted;
                }
                ++i;
                continue;
            }
            // Not followed by a quote, backslashes are literal, as in C:\dir.
            argument.append(slashes, '\\');
            if (i >= n || (!quoted && (text[i] == ' ' || text[i] == '\t'))) break;
            argument += text[i++];
        }
        // Reached even when nothing was appended, so "" yields an empty argument.
        arguments.push_back(argument);
    }
    return arguments;
}

}  // namespace HostSystem
