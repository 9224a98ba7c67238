#include "store/TextFileEncoding.h"

#include "fileio/TextFile.h"
#include "messages/Messages.h"
#include "platform/Cp1252.h"
#include "store/ImportMerge.h"

#include <cerrno>
#include <cstdio>

namespace lfb {
namespace {

constexpr std::string_view kByteOrderMark = "\xEF\xBB\xBF";
constexpr std::size_t kCheckBlock = 65536;

bool IsContinuationByte(char c) {
    return (static_cast<unsigned char>(c) & 0xC0) == 0x80;
}

} // namespace

bool Utf8TextDecoder::feed(std::string_view bytes, std::string& out) {
    std::string joined;
    std::string_view text = bytes;
    if (!carry_.empty()) {
        joined = carry_ + std::string(bytes);
        text = joined;
        carry_.clear();
    }
    if (atStart_ && !text.empty()) {
        if (text.size() < kByteOrderMark.size() && kByteOrderMark.starts_with(text)) {
            carry_.assign(text);
            return true;
        }
        atStart_ = false;
        if (text.starts_with(kByteOrderMark))
            text.remove_prefix(kByteOrderMark.size());
    }
    const std::size_t whole = text.size() - Utf8IncompleteTail(text);
    if (notebook_ == TextEncoding::Utf8)
        return keep(text, whole, out);
    Utf8ToAnsiResult result = Utf8ToAnsi(text.substr(0, whole));
    if (result.status != Utf8ToAnsiResult::Status::Ok) {
        advance(text.substr(0, result.offset));
        if (result.status == Utf8ToAnsiResult::Status::NotInWindows1252)
            lacking_ = result.character;
        else
            badByte_ = static_cast<unsigned char>(text[result.offset]);
        return false;
    }
    advance(text.substr(0, whole));
    out += result.ansi;
    carry_.assign(text.substr(whole));
    return true;
}

// The first `whole` bytes of `text`, found to be UTF-8, as they are.
bool Utf8TextDecoder::keep(std::string_view text, std::size_t whole, std::string& out) {
    if (const std::size_t valid = Utf8ValidLength(text.substr(0, whole)); valid != whole) {
        advance(text.substr(0, valid));
        badByte_ = static_cast<unsigned char>(text[valid]);
        return false;
    }
    advance(text.substr(0, whole));
    out.append(text.substr(0, whole));
    carry_.assign(text.substr(whole));
    return true;
}

bool Utf8TextDecoder::finish() {
    if (carry_.empty())
        return true;
    badByte_ = static_cast<unsigned char>(carry_.front());
    return false;
}

void Utf8TextDecoder::advance(std::string_view decoded) {
    for (const char c : decoded) {
        if (c == '\n') {
            ++line_;
            column_ = 1;
        } else if (!IsContinuationByte(c)) {
            ++column_;
        }
    }
}

std::string Utf8TextDecoder::problem(const std::string& path) const {
    char place[64];
    std::snprintf(place, sizeof place, "line %zu, column %zu", line_, column_);
    char what[64];
    if (lacking_)
        std::snprintf(what, sizeof what, "the character U+%04X", static_cast<unsigned>(*lacking_));
    else
        std::snprintf(what, sizeof what, "byte 0x%02X", badByte_ < 0 ? 0 : badByte_);
    if (lacking_)
        return "Text file '" + ShownPath(path).text() + "' holds " + what + " at " + place +
               ", which the notebook cannot store (Windows-1252 has no such character).";
    return "Text file '" + ShownPath(path).text() + "' is not UTF-8: " + what + " at " + place +
           ".";
}

bool CheckUtf8TextFile(const std::string& path, TextEncoding notebook) {
    TextReader in;
    if (!in.open(path)) {
        ShowSystemError(errno, LoadMessage(msg::OpenError), kTextFileKind, ShownPath(path));
        return false;
    }
    Utf8TextDecoder decoder(notebook);
    std::string block(kCheckBlock, '\0'), ignored;
    while (const std::size_t n = in.read(block.data(), block.size())) {
        ignored.clear();
        if (!decoder.feed(std::string_view(block.data(), n), ignored)) {
            ShowError("%s", decoder.problem(path));
            return false;
        }
    }
    if (in.failed()) {
        ShowSystemError(errno, LoadMessage(msg::OpenError), kTextFileKind, ShownPath(path));
        return false;
    }
    if (!decoder.finish()) {
        ShowError("%s", decoder.problem(path));
        return false;
    }
    return true;
}

} // namespace lfb
