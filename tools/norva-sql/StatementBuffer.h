#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace norva::sqlconsole {

// Collects typed lines until they form whole statements, with the script rules: ';' ends
// SQL, a line holding only '/' ends a PL/SQL block.
class StatementBuffer {
public:
    // Adds one line (without its line break); returns the statements it completed, if any.
    std::vector<std::string> addLine(std::string_view line);
    // At end of input: the statements left in the buffer, even without their terminator.
    std::vector<std::string> finish();
    // Lines held for a statement that is not complete yet.
    int pendingLines() const { return lines_; }

private:
    std::string text_;
    int lines_ = 0;
};

} // namespace norva::sqlconsole
