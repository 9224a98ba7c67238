// The notebook's encoding: converting it (the question when a character it cannot store is
// typed, the type chosen in Save As) and what follows it (the list, the open editors).
#include "organizer/Organizer.h"

#include "organizer/OpenTopicText.h"
#include "organizer/OrganizerTexts.h"
#include "organizer/TopicListBox.h"
#include "platform/qt/AnsiText.h"
#include "platform/qt/CharacterName.h"
#include "shell/OrganizerFrame.h"
#include "store/NotebookConversion.h"

namespace lfb {

using namespace organizer;

bool TOrganizer::OfferUnicode(char32_t character) {
    if (book_.encoding == TextEncoding::Utf8)
        return true;
    // Asked once per notebook: after a No the answer stands while the window is open.
    if (!unicodeDeclined_) {
        const std::string question =
            FormatCut(500, kConvertToUnicodeQuestion, CharacterName(character));
        if (ui().messageBox(this, kConvertToUnicodeTitle, question, box::YesNo) == Answer::Yes &&
            ConvertTo(TextEncoding::Utf8))
            return true;
        unicodeDeclined_ = true;
    }
    if (Frame())
        Frame()->ShowStatus(
            MessageToQString(FormatCut(500, kNotInsertedStatus, CharacterName(character))));
    return false;
}

bool TOrganizer::ConvertTo(TextEncoding encoding) {
    const TextEncoding from = book_.encoding;
    {
        BusyScope busy;
        if (!ConvertNotebook(book_, encoding))
            return false;
        // The list takes the names in their new bytes, the same topics selected.
        const std::vector<std::string> selected = topicList_->SelectedNames();
        topicList_->SetRedraw(false);
        topicList_->RemoveAll();
        topicList_->SetEncoding(encoding);
        topicList_->AddNames(book_.topics.SortedNames());
        for (const std::string& name : selected)
            if (const int at = topicList_->FindExact(ConvertText(name, from, encoding).text);
                at >= 0)
                topicList_->Select(at);
        topicList_->SetRedraw(true);
    }
    // The lists of places name bytes of the old encoding; Find in Topics is made again.
    CloseListsOfPlaces();
    // Open editors show the same text, now kept in the new encoding.
    if (Frame()) {
        const std::string inArea = book_.workDir + "/";
        for (MdiChildInterface* child : Frame()->ChildrenOfKind(KindTopicEditor))
            if (child->RegistryName().starts_with(inArea))
                if (auto* open = dynamic_cast<OpenTopicText*>(child))
                    open->SetTextEncoding(encoding);
    }
    KeepRecord();
    return true;
}

} // namespace lfb
