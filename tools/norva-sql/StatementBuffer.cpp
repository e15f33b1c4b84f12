#include "tools/norva-sql/StatementBuffer.h"

#include "server/Session.h"

namespace norva::sqlconsole {

namespace {
// A word that cannot join a complete statement: when the splitter returns it as a statement
// of its own, everything before it was terminated.
constexpr std::string_view kProbe = "NORVA$END_PROBE";
} // namespace

std::vector<std::string> StatementBuffer::addLine(std::string_view line) {
    text_.append(line);
    text_.push_back('\n');
    ++lines_;
    std::string probe = text_;
    probe.append(kProbe);
    auto pieces = server::splitScript(probe);
    if (pieces.empty() || pieces.back() != kProbe)
        return {}; // open statement, literal or comment
    pieces.pop_back();
    text_.clear();
    lines_ = 0;
    return pieces;
}

std::vector<std::string> StatementBuffer::finish() {
    auto pieces = server::splitScript(text_);
    text_.clear();
    lines_ = 0;
    return pieces;
}

} // namespace norva::sqlconsole
