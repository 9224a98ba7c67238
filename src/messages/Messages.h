#pragma once
// Shared message services: numbered message texts, the standard boxes, the busy state and a
// few small text helpers. Everything a box shows goes through the installed Ui (platform/Ui.h).
// Message text is UTF-8 (platform/TextEncoding.h): the program's texts are ASCII, a path
// enters as ShownPath, a notebook's name or text through MessageText with its encoding.
#include "messages/ShownPath.h"
#include "platform/Ui.h"

#include <cstddef>
#include <string>
#include <type_traits>

namespace lfb {

// Numbers of the messages the code refers to by name.
namespace msg {
constexpr int ErrorTitle = 1;
constexpr int OpenLeafBook = 2;
constexpr int CannotCreateTemp = 3;
constexpr int NoMemory = 5;
constexpr int UnableToRead = 6;
constexpr int OpenError = 26;
constexpr int CannotOpenForWriting = 27;
constexpr int WriteError = 28;
constexpr int CreateError = 29;
constexpr int DeleteError = 30;
constexpr int TopicNotFoundWarning = 64;
constexpr int KindTemporary = 81;
constexpr int KindTopic = 82;
constexpr int KindProject = 83;
} // namespace msg

// Shown when a table entry is missing; never formatted.
inline constexpr const char* kFallbackMessage = "Can not obtain message. Possible memory shortage.";
inline constexpr std::size_t kMessageRingSize = 8;
// Sizes of messages count characters; each takes up to four bytes of UTF-8.
inline constexpr std::size_t kMessageBufferSize = 256;
inline constexpr std::size_t kMaxUtf8CharacterBytes = 4;

// The window that owns the shared boxes: none until the frame first paints.
extern QWidget* ErrorOwner;

namespace detail {
inline const char* cArg(const std::string& s) {
    return s.c_str();
}
inline const char* cArg(const char* s) {
    return s;
}
inline const char* cArg(const ShownPath& path) {
    return path.text().c_str();
}
template <class T>
requires std::is_arithmetic_v<T> T cArg(T v) {
    return v;
}
// printf into buf (size bytes, always terminated; longer output is cut).
void formatInto(char* buf, std::size_t size, const char* format, ...);
// Ends the terminated UTF-8 text in buf after at most `characters` characters.
void cutToCharacters(char* buf, std::size_t characters);
const char* loadMessageRaw(int number);
char* nextRingBuffer();
void showBox(QWidget* owner, const std::string& title, const char* text, unsigned style);
void showSystemErrorBox(QWidget* owner, const std::string& title, const char* text, int error);
Answer askBox(QWidget* owner, const std::string& title, const char* text);
} // namespace detail

// The text of message `number` in the next of eight ring buffers (valid for eight more calls).
// Without arguments the text is copied as it is; with arguments it is formatted printf-style.
const char* LoadMessage(int number);
template <class... Args>
requires(sizeof...(Args) > 0) const char* LoadMessage(int number, const Args&... args) {
    const char* text = detail::loadMessageRaw(number);
    char* out = detail::nextRingBuffer();
    if (!text) {
        detail::formatInto(out, kMessageBufferSize, "%s", kFallbackMessage);
        return out;
    }
    detail::formatInto(out, kMessageBufferSize * kMaxUtf8CharacterBytes, text,
                       detail::cArg(args)...);
    detail::cutToCharacters(out, kMessageBufferSize - 1);
    return out;
}

// Formats into a buffer of `size` characters (size - 1 and the terminator, as the platform's
// buffers held them); without arguments the text is taken literally.
template <class... Args>
std::string FormatCut(std::size_t size, const char* format, const Args&... args) {
    std::string buf(size * kMaxUtf8CharacterBytes, '\0');
    if constexpr (sizeof...(Args) == 0)
        detail::formatInto(buf.data(), buf.size(), "%s", format);
    else
        detail::formatInto(buf.data(), buf.size(), format, detail::cArg(args)...);
    detail::cutToCharacters(buf.data(), size - 1);
    buf.resize(std::char_traits<char>::length(buf.c_str()));
    return buf;
}

// Error box (style 0x30) owned by ErrorOwner, titled with message 1; then flushes paints.
template <class... Args> void ShowError(const char* format, const Args&... args) {
    const std::string text = FormatCut(256, format, args...);
    detail::showBox(ErrorOwner, LoadMessage(msg::ErrorTitle), text.c_str(), box::Error);
}

// As ShowError, for a failure the system reported with `error` (an errno value; 0 for none):
// the same box, and where the Ui shows more than boxes (lfb), the system's reason as well.
// Take errno right after the failing call, before anything else can change it.
template <class... Args> void ShowSystemError(int error, const char* format, const Args&... args) {
    const std::string text = FormatCut(256, format, args...);
    detail::showSystemErrorBox(ErrorOwner, LoadMessage(msg::ErrorTitle), text.c_str(), error);
}

// Plain box (style 0) with the caller's title and up to 499 characters of text.
template <class... Args>
void ShowMessageTitled(const std::string& title, const char* format, const Args&... args) {
    const std::string text = FormatCut(500, format, args...);
    detail::showBox(ErrorOwner, title, text.c_str(), box::Plain);
}

// Information box (style 0x40) owned by `owner`.
template <class... Args>
void InfoBox(QWidget* owner, const std::string& title, const char* format, const Args&... args) {
    const std::string text = FormatCut(256, format, args...);
    detail::showBox(owner, title, text.c_str(), box::Information);
}

// Yes/No/Cancel question owned by `owner`: Yes, No, or None for anything else (Cancel,
// Escape, a box that could not be shown).
template <class... Args>
Answer AskYesNoCancel(QWidget* owner, const std::string& title, const char* format,
                      const Args&... args) {
    const std::string text = FormatCut(256, format, args...);
    return detail::askBox(owner, title, text.c_str());
}

// Hourglass cursor and disabled frame. No nesting count: one EndBusy ends it for everyone.
void BeginBusy();
void EndBusy();
bool IsBusy();

// The busy state for the life of a scope: BeginBusy when made, EndBusy when left. A box is
// never shown busy, so a path that reports something pauses first; resume() goes back to
// work. Scopes do not nest any more than the calls do: the first EndBusy ends it for all.
class BusyScope {
public:
    BusyScope() { BeginBusy(); }
    ~BusyScope() { pause(); }
    BusyScope(const BusyScope&) = delete;
    BusyScope& operator=(const BusyScope&) = delete;

    void pause() {
        if (held_)
            EndBusy();
        held_ = false;
    }
    void resume() {
        if (!held_)
            BeginBusy();
        held_ = true;
    }

private:
    bool held_ = true;
};

// For code that runs inside a caller's busy state and shows a box: lifts the busy state, if
// one is on, for the life of this object and begins it again afterwards.
class BusyPause {
public:
    BusyPause() : wasBusy_(IsBusy()) {
        if (wasBusy_)
            EndBusy();
    }
    ~BusyPause() {
        if (wasBusy_)
            BeginBusy();
    }
    BusyPause(const BusyPause&) = delete;
    BusyPause& operator=(const BusyPause&) = delete;

private:
    bool wasBusy_;
};

void EnableFrame(bool enable);
// Repaints what is pending for `window`, or for every window when it is nullptr.
void FlushPaints(QWidget* window = nullptr);

// Replaces trailing spaces (not tabs) by the terminator; returns the same text.
char* TrimRight(char* text);
std::string& TrimRight(std::string& text);

// A topic name as boxes and captions show it: the first 40 characters, then "..." if longer.
std::string ShortenedName(const std::string& name);
// A notebook's topic name (in the notebook's `encoding`) as a message shows it: message text,
// shortened as ShortenedName does, never inside a character.
std::string ShownName(std::string_view name, TextEncoding encoding);

} // namespace lfb
