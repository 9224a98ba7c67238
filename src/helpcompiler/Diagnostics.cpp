#include "helpcompiler/Diagnostics.h"

#include <cstdio>

namespace lfb::hc {

void Diagnostics::warning(int number, std::string text) {
    items_.push_back({Severity::Warning, number, std::move(text)});
}

void Diagnostics::error(int number, std::string text) {
    items_.push_back({Severity::Error, number, std::move(text)});
    ++errors_;
}

bool Diagnostics::has(int number) const {
    for (const Diagnostic& d : items_)
        if (d.number == number)
            return true;
    return false;
}

std::string Diagnostics::format(const Diagnostic& d) {
    char head[32];
    std::snprintf(head, sizeof head,
                  "%s %04d: ", d.severity == Severity::Error ? "Error" : "Warning", d.number);
    return head + d.text;
}

} // namespace lfb::hc
