#pragma once

#include <stdexcept>
#include <string>

namespace norva::server {

// A failure reported the way Oracle reports it: what() is "ORA-nnnnn: text".
class OraError : public std::runtime_error {
public:
    OraError(int code, const std::string& text)
        : std::runtime_error(format(code, text)), code_(code), text_(text) {}

    int code() const { return code_; }
    const std::string& text() const { return text_; }

    static std::string format(int code, const std::string& text) {
        std::string n = std::to_string(code);
        while (n.size() < 5)
            n.insert(n.begin(), '0');
        return "ORA-" + n + ": " + text;
    }

private:
    int code_;
    std::string text_;
};

} // namespace norva::server
