/*
 * Supplies message texts, shows boxes and switches the busy state, passing everything visible on
 * to ui(). LoadMessage takes a text from the string table through one static buffer into a ring of
 * eight, so several results can be in use together. The ring index and the cursor flag are plain
 * globals without locking, so calls must not overlap between threads.
 */
#include "messages/Messages.h"

#include "resources/StringTable.h"

#include <array>
#include <cstdarg>
#include <cstdio>
#include <cstring>
#include <new>

namespace lfb {

QWidget* ErrorOwner = nullptr;

namespace {

std::array<std::array<char, kMessageBufferSize * kMaxUtf8CharacterBytes>, kMessageRingSize> ring{};
std::size_t ringIndex = 0;
bool cursorSaved = false;

} // namespace

namespace detail {

void formatInto(char* buf, std::size_t size, const char* format, ...) {
    va_list args;
    va_start(args, format);
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wformat-nonliteral"
    const int n = std::vsnprintf(buf, size, format, args);
#pragma GCC diagnostic pop
    va_end(args);
    if (n < 0)
        buf[0] = '\0';
}

// Utf8CharactersLength gives a byte offset. A ring buffer holds 1024 bytes, so 255 characters of
// four bytes (1020) fit, and a character that vsnprintf cut short lies beyond the new end.
void cutToCharacters(char* buf, std::size_t characters) {
    buf[Utf8CharactersLength(buf, characters)] = '\0';
}

// The string-table load: at most 254 characters come back, as from a 255-byte buffer.
const char* loadMessageRaw(int number) {
    // Each successful load overwrites this buffer, so the text must be copied or formatted before
    // the next one.
    static char loaded[255];
    const char* text = StringTableText(number);
    if (!text || !*text)
        return nullptr;
    std::snprintf(loaded, sizeof loaded, "%s", text);
    return loaded;
}

char* nextRingBuffer() {
    char* buf = ring[ringIndex].data();
    ringIndex = (ringIndex + 1) % kMessageRingSize;
    return buf;
}

void showBox(QWidget* owner, const std::string& title, const char* text, unsigned style) {
    ui().messageBox(owner, title, text, style);
    FlushPaints(nullptr);
}

void showSystemErrorBox(QWidget* owner, const std::string& title, const char* text, int error) {
    ui().systemErrorBox(owner, title, text, error != 0 ? std::strerror(error) : "");
    FlushPaints(nullptr);
}

Answer askBox(QWidget* owner, const std::string& title, const char* text) {
    const Answer a = ui().messageBox(owner, title, text, box::YesNoCancel);
    // Any other answer becomes None and returns without flushing paints.
    if (a != Answer::Yes && a != Answer::No)
        return Answer::None;
    FlushPaints(nullptr);
    return a;
}

} // namespace detail

const char* LoadMessage(int number) {
    const char* text = detail::loadMessageRaw(number);
    char* out = detail::nextRingBuffer();
    // Copied through "%s", so percent signs in the message stay as they are.
    std::snprintf(out, kMessageBufferSize, "%s", text ? text : kFallbackMessage);
    return out;
}

void BeginBusy() {
    FlushPaints(nullptr);
    EnableFrame(false);
    // A repeated BeginBusy must not set the cursor again, since EndBusy restores it just once.
    if (!cursorSaved) {
        ui().setBusyCursor(true);
        cursorSaved = true;
    }
}

void EndBusy() {
    if (cursorSaved) {
        ui().setBusyCursor(false);
        cursorSaved = false;
    }
    EnableFrame(true);
}

bool IsBusy() {
    return cursorSaved;
}

void EnableFrame(bool enable) {
    ui().enableFrame(enable);
}

void FlushPaints(QWidget* window) {
    ui().flushPaints(window);
}

char* TrimRight(char* text) {
    for (std::size_t n = std::strlen(text); n > 0 && text[n - 1] == ' '; --n)
        text[n - 1] = '\0';
    return text;
}

std::string& TrimRight(std::string& text) {
    const auto last = text.find_last_not_of(' ');
    // For "ab  " last is 1 and the cut is at 2; when nothing but spaces is there, last is npos and
    // the whole text goes.
    text.erase(last == std::string::npos ? 0 : last + 1);
    return text;
}

namespace {
constexpr std::size_t kShownNameLength = 40;
} // namespace

std::string ShortenedName(const std::string& name) {
    // The length counts bytes: a name of 41 becomes 40 plus the three dots.
    return name.size() > kShownNameLength ? name.substr(0, kShownNameLength) + "..." : name;
}

std::string ShownName(std::string_view name, TextEncoding encoding) {
    std::string text = MessageText(name, encoding);
    // Measured after the conversion to UTF-8: kept is the byte length of the first 40 characters,
    // so 40 two-byte letters keep 80 bytes.
    const std::size_t kept = Utf8CharactersLength(text, kShownNameLength);
    if (kept < text.size()) {
        text.resize(kept);
        text += "...";
    }
    return text;
}

} // namespace lfb
