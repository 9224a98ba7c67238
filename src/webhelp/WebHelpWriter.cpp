#include "webhelp/WebHelpWriter.h"

#include "fileio/FolderReplace.h"
#include "fileio/InParallel.h"
#include "helpgen/HelpRtfWriter.h"
#include "helpgen/HelpGeneration.h"
#include "messages/Messages.h"
#include "webhelp/HelpBook.h"
#include "webhelp/HtmlPages.h"

#include <algorithm>
#include <array>
#include <atomic>
#include <cstdint>

namespace lfb::webhelp {
namespace {

// The texts one thread read last, kept for the popups of the pages that follow: a page often
// refers to a topic near it in name order, or to one that many pages refer to.
class RecentTexts {
public:
    // The text of `topic`, read now unless it is one of the recent ones; valid until the next
    // call. Nothing when it cannot be read.
    const TopicText* get(std::size_t topic, const BookTextReader& reader) {
        if (Slot* slot = find(topic)) {
            slot->used = ++clock_;
            return &slot->text;
        }
        Slot& slot = oldest();
        slot.topic = kNone;
        if (!reader.read(topic, slot.text, buffer_))
            return nullptr;
        slot.topic = topic;
        slot.used = ++clock_;
        return &slot.text;
    }
    // Keeps the text of `topic`, giving `text` the buffers of the text it takes the place of.
    void keep(std::size_t topic, TopicText& text) {
        Slot* slot = find(topic);
        if (!slot)
            slot = &oldest();
        std::swap(slot->text, text);
        slot->topic = topic;
        slot->used = ++clock_;
    }

private:
    static constexpr std::size_t kNone = ~std::size_t{0};
    static constexpr std::size_t kSlots = 16;
    struct Slot {
        std::size_t topic = kNone;
        std::uint64_t used = 0;
        TopicText text;
    };
    Slot* find(std::size_t topic) {
        for (Slot& slot : slots_)
            if (slot.topic == topic)
                return &slot;
        return nullptr;
    }
    Slot& oldest() {
        return *std::min_element(slots_.begin(), slots_.end(),
                                 [](const Slot& a, const Slot& b) { return a.used < b.used; });
    }

    std::array<Slot, kSlots> slots_;
    std::uint64_t clock_ = 0;
    std::string buffer_;
};

} // namespace

bool WriteWebHelp(TStringDict& topics, const HelpPaths& paths, const HelpSettings& settings,
                  HelpProgress& progress, TopicEncoding encoding) {
    const HelpBook book = ReadHelpBook(topics, paths, settings, encoding);
    const BookTextReader texts(topics, book);
    return WriteWebPages(book, texts, paths.web, progress);
}

bool WriteWebPages(const HelpBook& book, const BookTextReader& texts, const std::string& target,
                   HelpProgress& progress, PageForm form) {
    FolderReplace folder(target);
    if (!folder.begin()) {
        ShowError(LoadMessage(msg::CreateError), kWebHelpKind, ShownPath(target));
        return false;
    }
    const HtmlPages pages(book);
    auto write = [&folder](std::string_view name, std::string_view page) {
        return folder.writeFile(name, page);
    };
    auto writePage = [&](std::string_view name, std::string_view page) {
        return form ? write(name, form(page)) : write(name, page);
    };

    progress.SetStep(LoadMessage(rtf::kWritingTopicsMessage));
    std::atomic<bool> unreadable = false;
    std::atomic<bool> unwritten = false;
    std::atomic<std::size_t> failedTopic = ~std::size_t{0}; // the first one met
    auto failed = [&] { return unreadable || unwritten; };
    auto failRead = [&](std::size_t topic) {
        std::size_t none = ~std::size_t{0};
        failedTopic.compare_exchange_strong(none, topic);
        unreadable = true;
    };
    std::string page;
    if (book.topics.front().added) {
        TopicText contents;
        texts.read(0, contents, page);
        page.clear();
        pages.topicPageStart(0, contents, page);
        HtmlPages::topicPageEnd(page);
        unwritten = !writePage(book.page(0), page);
    }
    // Each page is made and written as soon as its topic is read, by a few threads at once,
    // each its share of the topics in name order; only the calling one, which takes the first
    // share, shows its progress.
    InParallel(book.nameOrder.size(), WorkerThreads(),
               [&](std::size_t part, std::size_t first, std::size_t last) {
                   TopicText text;
                   std::string topicPage, buffer; // for every page of this share
                   std::vector<std::size_t> targets;
                   RecentTexts recent;
                   for (std::size_t i = first; i < last && !failed(); ++i) {
                       const std::size_t topic = book.nameOrder[i];
                       if (part == 0)
                           progress.SetDetail(
                               MessageText(book.topics[topic].entry->name, book.encoding));
                       if (!texts.read(topic, text, buffer))
                           return failRead(topic);
                       topicPage.clear();
                       pages.topicPageStart(topic, text, topicPage);
                       HtmlPages::PopupTargets(text, targets);
                       for (const std::size_t shown : targets) {
                           const TopicText* popup =
                               shown == topic ? &text : recent.get(shown, texts);
                           if (!popup)
                               return failRead(shown);
                           pages.popup(shown, *popup, topicPage);
                       }
                       HtmlPages::topicPageEnd(topicPage);
                       if (!writePage(book.page(topic), topicPage)) {
                           unwritten = true;
                           return;
                       }
                       recent.keep(topic, text);
                   }
               });
    if (unreadable) {
        if (!texts.reportFirstFailure()) // it reads now: the one met was there a moment ago
            ShowError(LoadMessage(msg::OpenError), LoadMessage(msg::KindTopic),
                      MessageText(book.topics[failedTopic].entry->name, book.encoding));
        return false;
    }

    progress.SetStep(LoadMessage(helpmsg::WritingContents));
    progress.SetDetail(ShownPath(target).text());
    const bool written = !unwritten && write(kStyleSheetFile, HtmlPages::styleSheet()) &&
                         write(kScriptFile, HtmlPages::script()) &&
                         writePage(kKeywordPage, (page.clear(), pages.keywordPage(page), page)) &&
                         writePage(kAboutPage, (page.clear(), pages.aboutPage(page), page));
    if (!written) {
        ShowError(LoadMessage(msg::CreateError), kWebHelpKind, ShownPath(folder.failedPath()));
        return false;
    }
    if (!folder.commit()) {
        ShowError(LoadMessage(msg::CreateError), kWebHelpKind, ShownPath(target));
        return false;
    }
    return true;
}

} // namespace lfb::webhelp
