/*
 * Collects the help settings in a modal dialog, writes the chosen kind of help and, for the two
 * compiled outputs, starts the compiler and waits for its end in the event loop. OK copies the
 * controls into the process-wide settings record, and the generation reads that record, not the
 * controls. Web help is finished within the click; otherwise the runner's callback posts an event,
 * and its handler finishes the work and closes the dialog. busy_ covers the writing of the sources
 * and waiting_ the compiler's run; while either is set, OK and Cancel do nothing.
 */
#include "helpgen/qt/HelpRtf.h"

#include "dialogs/TextDialog.h"
#include "helpgen/CompilerRun.h"
#include "helpgen/HelpGeneration.h"
#include "helpgen/HelpTopicLimit.h"
#include "helpgen/qt/HelpProgressDialog.h"
#include "platform/qt/DialogLook.h"
#include "htmlhelp/HtmlHelpSources.h"
#include "webhelp/WebHelpWriter.h"
#include "platform/HelpViewer.h"
#include "platform/qt/AnsiText.h"
#include "platform/qt/DialogUnits.h"
#include "messages/Messages.h"

#include <QCheckBox>
#include <QComboBox>
#include <QCoreApplication>
#include <QFrame>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPointer>
#include <QPushButton>
#include <QRadioButton>

#include <cstdio>
#include <new>

namespace lfb {
namespace {

constexpr const char* kCaption = "LeafBooks Help Generation";
constexpr int kLeft = 49; // dialog units from the owner's corner
constexpr int kTop = 26;
constexpr int kResultCancel = static_cast<int>(Answer::Cancel);
constexpr int kResultOk = static_cast<int>(Answer::Ok);
// The outputs in the order of HelpOutput.
constexpr const char* kOutputNames[] = {"WinHelp file", "Web help (HTML)",
                                        "Compiled HTML Help (.CHM)"};
// Keeps the low eight bits: a status of 256 arrives as 0, and -1 as 255.
constexpr int kStatusByteMask = 0xFF;
constexpr int kTextStretch = QFont::SemiCondensed;

// 1076 lies between QEvent::User (1000) and QEvent::MaxUser (65535), the range Qt leaves to
// applications, so it cannot collide with a built-in event.
const QEvent::Type kCompilerFinishedEvent =
    static_cast<QEvent::Type>(THelpRtf::kCompilerFinishedMessage);

// Message 1076: its word parameter is the low byte of the compiler's exit status.
class CompilerFinishedEvent final : public QEvent {
public:
    explicit CompilerFinishedEvent(int statusByte)
        : QEvent(kCompilerFinishedEvent), statusByte_(statusByte) {}
    int statusByte() const { return statusByte_; }

private:
    int statusByte_;
};

// Stores the id as the object name, so that the title field is found as "101", and returns the
// widget in its own type so that making and placing it fit in one expression.
template <class W> W* Place(W* widget, int id, const QRect& rect) {
    widget->setObjectName(QString::number(id));
    widget->setGeometry(rect);
    return widget;
}

// Alt with the letter after "&" in the text moves the focus to the buddy, so the labelled control
// must exist before its label.
QLabel* Label(QWidget* parent, const char* text, QWidget* buddy, const QRect& rect) {
    auto* label = new QLabel(QString::fromLatin1(text), parent);
    label->setBuddy(buddy);
    label->setGeometry(rect);
    return label;
}

// A group box whose frame line runs through the middle of its title, as the template places
// it (this style draws the line below the title).
QGroupBox* Group(QWidget* parent, const char* title, const QRect& rect) {
    auto* group = new QGroupBox(QString::fromLatin1(title), parent);
    // Only the top edge moves: with a font 16 pixels high the box starts 8 pixels higher and
    // becomes 8 pixels taller, while its bottom stays where the template has it.
    const int lift = group->fontMetrics().height() / 2;
    group->setGeometry(rect.adjusted(0, -lift, 0, 0));
    return group;
}

QPushButton* Button(QWidget* parent, const char* text, int id, const QRect& rect) {
    auto* button = Place(new QPushButton(QString::fromLatin1(text), parent), id, rect);
    // Push buttons in a QDialog are auto-default and would take Enter whenever they have the
    // focus. Turning that off leaves Enter to OK, the default button.
    button->setAutoDefault(false);
    return button;
}

} // namespace

// An installed process runner takes precedence over ownRunner_ and is only borrowed. topics is
// kept by reference and must outlive the dialog.
THelpRtf::THelpRtf(QWidget* owner, const std::string& notebookPath, TStringDict& topics,
                   TextEncoding encoding)
    : QDialog(owner, Qt::Dialog | Qt::MSWindowsFixedSizeDialogHint | Qt::WindowTitleHint |
                         Qt::WindowSystemMenuHint | Qt::WindowCloseButtonHint),
      owner_(owner), notebookPath_(notebookPath), topics_(topics), encoding_(encoding),
      paths_(DeriveHelpPaths(notebookPath)),
      runner_(installedProcessRunner() ? installedProcessRunner() : &ownRunner_) {
    setObjectName(kHelpGenResource);
    setWindowTitle(QString::fromLatin1(kCaption));
    setModal(true);
    // Measured with the font as it is before it is condensed below, so the layout keeps its full
    // width and only the texts become narrower.
    const DialogUnits du = DialogUnits::ForTemplates(font());
    // The template's dialog, 16 units taller for the output choice above the buttons.
    setFixedSize(du.size(211, 177));
    // The template's places were made for a font narrower for its height than the sans fonts
    // here: the texts are set a little condensed so that they fit them.
    QFont condensed = font();
    condensed.setStretch(kTextStretch);
    setFont(condensed);
    if (owner)
        move(owner->mapToGlobal(QPoint(du.x(kLeft), du.y(kTop))));

    auto* texts = new QFrame(this);
    texts->setFrameStyle(QFrame::StyledPanel | QFrame::Sunken);
    texts->setGeometry(du.rect(11, 13, 191, 58));
    title_ = Place(new QLineEdit(this), kTitleId, du.rect(92, 19, 103, 12));
    title_->setMaxLength(HelpSettings::kTitleSize - 1);
    Label(this, "&Title for Help Window:", title_, du.rect(16, 21, 73, 8));
    copyright_ = Place(new QLineEdit(this), kCopyrightId, du.rect(16, 50, 178, 12));
    copyright_->setMaxLength(HelpSettings::kCopyrightSize - 1);
    Label(this, "Your &Copyright Notice to Appear in About Box:", copyright_,
          du.rect(16, 40, 154, 8));

    Group(this, "Type Of Font:", du.rect(11, 80, 89, 39));
    // Both radio buttons are children of the dialog, not of the group box, and exclude each other
    // because they share that parent. Another radio button placed directly in the dialog would
    // join the pair.
    proportional_ = Place(new QRadioButton(QStringLiteral("&Proportional"), this), kProportionalId,
                          du.rect(24, 91, 51, 10));
    fixed_ =
        Place(new QRadioButton(QStringLiteral("&Fixed"), this), kFixedId, du.rect(24, 104, 32, 10));

    Group(this, "Options:", du.rect(109, 80, 93, 39));
    compress_ = Place(new QCheckBox(QStringLiteral("Compre&ss Help File"), this), kCompressId,
                      du.rect(114, 88, 74, 10));
    deleteTemp_ = Place(new QCheckBox(QStringLiteral("&Delete temp files"), this), kDeleteTempId,
                        du.rect(114, 98, 74, 10));
    header_ = Place(new QCheckBox(QStringLiteral("&Generate C header file"), this), kHeaderId,
                    du.rect(114, 108, 83, 10));

    output_ = Place(new QComboBox(this), kOutputId, du.rect(60, 125, 142, 12));
    for (const char* name : kOutputNames)
        output_->addItem(QString::fromLatin1(name));
    Label(this, "&Output:", output_, du.rect(16, 127, 40, 8));
    connect(output_, &QComboBox::currentIndexChanged, this, &THelpRtf::ShowOutputOptions);

    auto* line = new QFrame(this);
    line->setFrameStyle(QFrame::HLine | QFrame::Sunken);
    line->setGeometry(du.rect(0, 145, 211, 3));

    ok_ = Button(this, "OK", kOkId, du.rect(37, 152, 32, 20));
    ok_->setDefault(true);
    cancel_ = Button(this, "Cancel", kCancelId, du.rect(90, 152, 32, 20));
    help_ = Button(this, "&Help", kHelpId, du.rect(141, 152, 32, 20));
    SetButtonPictures({{ok_, ButtonPicture::Ok},
                       {cancel_, ButtonPicture::Cancel},
                       {help_, ButtonPicture::Help}});
    connect(ok_, &QPushButton::clicked, this, &THelpRtf::accept);
    connect(cancel_, &QPushButton::clicked, this, &THelpRtf::reject);
    connect(help_, &QPushButton::clicked, this, &THelpRtf::ShowHelp);

    SetUp();
    title_->setFocus();
}

THelpRtf::~THelpRtf() {
    // No end of a compiler may arrive once the dialog is gone.
    runner_->release();
    DestroyProgress();
}

void THelpRtf::SetUp() {
    const HelpSettings& s = helpSettings();
    title_->setText(AnsiToQString(s.title));
    copyright_->setText(AnsiToQString(s.copyright));
    proportional_->setChecked(s.proportional != 0);
    fixed_->setChecked(s.fixed != 0);
    compress_->setChecked(s.compress != 0);
    deleteTemp_->setChecked(s.deleteTemporaryFiles != 0);
    header_->setChecked(s.cHeader != 0);
    output_->setCurrentIndex(static_cast<int>(s.output));
    // Called directly because the combo box signals only a change: with WinHelp stored, index 0 is
    // already current after the items were added, and the slot would not run.
    ShowOutputOptions();
}

void THelpRtf::ShowOutputOptions() {
    // Compression and the C header belong to the WinHelp file; temporary files are left by
    // both compiled outputs.
    const auto output = static_cast<HelpOutput>(output_->currentIndex());
    // The boxes are only disabled, not cleared. Their check marks return to use when the user
    // switches back to WinHelp, and TransferToSettings stores them whatever the output.
    for (QCheckBox* box : {compress_, header_})
        box->setEnabled(output == HelpOutput::WinHelp);
    deleteTemp_->setEnabled(output != HelpOutput::WebHelp);
}

// accept calls this before its checks, so what was typed is kept for the next dialog even when the
// title is refused. Cancel leaves the record as it was.
void THelpRtf::TransferToSettings() {
    HelpSettings& s = helpSettings();
    // The edit field limits the characters typed, while this limits the bytes after conversion, so
    // the record holds at most 32 and 50 bytes whatever the conversion yields.
    s.title = QStringToAnsi(title_->text()).substr(0, HelpSettings::kTitleSize - 1);
    s.copyright = QStringToAnsi(copyright_->text()).substr(0, HelpSettings::kCopyrightSize - 1);
    s.proportional = proportional_->isChecked() ? 1 : 0;
    s.fixed = fixed_->isChecked() ? 1 : 0;
    s.compress = compress_->isChecked() ? 1 : 0;
    s.deleteTemporaryFiles = deleteTemp_->isChecked() ? 1 : 0;
    s.cHeader = header_->isChecked() ? 1 : 0;
    s.output = static_cast<HelpOutput>(output_->currentIndex());
}

// A refused title or topic count leaves the dialog open for a correction. Once generation has
// begun, the dialog ends here with the result, unless a compiler was started; then
// CompilerFinished ends it.
void THelpRtf::accept() {
    if (busy_ || waiting_)
        return;
    TransferToSettings();
    HelpSettings& s = helpSettings();
    TrimRight(s.title);
    TrimRight(s.copyright);
    if (s.title.empty()) {
        ShowError(kMustEnterTitle);
        title_->selectAll();
        title_->setFocus();
        return;
    }
    // Refused before anything is written; the user may choose an output without the limit.
    if (s.output == HelpOutput::WinHelp &&
        !CheckWinHelpTopicLimit(WinHelpTopicCount(topics_), kOtherOutputsInDialog)) {
        output_->setFocus();
        return;
    }
    SetButtonsEnabled(false);
    FlushPaints(this); // the buttons show disabled while the sources are written
    busy_ = true;
    if (s.output == HelpOutput::WebHelp) {
        // Written at once: no compiler to wait for.
        const bool made = GenerateWebHelp();
        busy_ = false;
        SetButtonsEnabled(true);
        if (made)
            OfferToTestHelp(owner_, paths_.webIndex);
        done(made ? kResultOk : kResultCancel);
        return;
    }
    const bool started = Generate();
    // When the compiler was started, StartCompiler has already set waiting_, so clearing busy_
    // leaves no moment in which OK or Cancel would be accepted.
    busy_ = false;
    if (started)
        return; // OK and Cancel stay disabled until the compiler's end arrives
    SetButtonsEnabled(true);
    done(kResultCancel);
}

void THelpRtf::reject() {
    // Disabling the Cancel button does not stop Escape or the close box, which reach this method
    // through QDialog. Without the test they would end the dialog in the middle of a generation.
    if (busy_ || waiting_)
        return;
    done(kResultCancel);
}

// Returns true only when the compiler was started; the progress window is gone by then. On failure
// the window is removed here.
bool THelpRtf::Generate() {
    progress_ = new (std::nothrow) THelpProgressDialog(this);
    if (!progress_) {
        ShowError(LoadMessage(msg::NoMemory));
        return false;
    }
    const HelpOutput output = helpSettings().output;
    bool ok = false;
    if (output == HelpOutput::HtmlHelp) {
        ok = progress_->Create();
        if (!ok)
            ShowError(LoadMessage(msg::NoMemory));
        else
            ok = htmlhelp::WriteHtmlHelpSources(topics_, paths_, helpSettings(), *progress_,
                                                encoding_);
    } else {
        // This writer receives the showing of the progress window as a callback and decides when
        // to call it, whereas the HTML Help writer above is handed a window already on screen.
        ok = WriteHelpSources(
            topics_, paths_, helpSettings(), *progress_, [this] { return progress_->Create(); },
            encoding_);
    }
    if (ok) {
        // Without the removal, a failed compiler run would leave the old file in place as if this
        // run had made it. On a first generation there is nothing to remove, and the failure of
        // std::remove does not matter.
        std::remove( // the result of an earlier generation
            CompilerRunFilesFor(paths_, output).help.c_str());
        ok = StartCompiler(output);
    }
    if (!ok)
        DestroyProgress();
    return ok;
}

bool THelpRtf::GenerateWebHelp() {
    progress_ = new (std::nothrow) THelpProgressDialog(this);
    // A failed allocation and a window that did not appear end the same way; DestroyProgress also
    // accepts the null pointer of the first case.
    if (!progress_ || !progress_->Create()) {
        DestroyProgress();
        ShowError(LoadMessage(msg::NoMemory));
        return false;
    }
    const bool made =
        webhelp::WriteWebHelp(topics_, paths_, helpSettings(), *progress_, encoding_);
    DestroyProgress();
    return made;
}

bool THelpRtf::StartCompiler(HelpOutput output) {
    const std::optional<ProcessRequest> request = PrepareHelpCompilerRun(owner_, paths_, output);
    if (!request)
        return false;
    DestroyProgress();
    FlushPaints(nullptr);
    // An installed runner can outlive the dialog. The QPointer becomes null when the dialog is
    // destroyed, so a late callback then does nothing.
    QPointer<THelpRtf> self(this);
    int error = 0;
    const bool started = runner_->start(
        *request,
        [self](int status) {
            if (self)
                self->notifyProc(status);
        },
        error);
    if (!started) {
        ShowError(LoadMessage(helpmsg::StartFailed), error);
        return false;
    }
    // Setting this after start is early enough even if the runner calls back from within start:
    // notifyProc only posts an event, which is handled later from the event loop.
    waiting_ = true;
    return true;
}

void THelpRtf::notifyProc(int exitStatus) {
    // Qt owns the posted event and discards it if the dialog is destroyed first. Posting also lets
    // the runner's callback return before CompilerFinished releases the runner.
    QCoreApplication::postEvent(this, new CompilerFinishedEvent(exitStatus & kStatusByteMask));
}

bool THelpRtf::event(QEvent* e) {
    // The type alone decides the unchecked cast below, so no other class of event may be sent to
    // this dialog with this type.
    if (e->type() == kCompilerFinishedEvent) {
        CompilerFinished(static_cast<CompilerFinishedEvent*>(e)->statusByte());
        return true;
    }
    return QDialog::event(e);
}

void THelpRtf::CompilerFinished(int statusByte) {
    // A second event for the same run finds waiting_ already false and is dropped, so one run
    // finishes the dialog once.
    if (!waiting_)
        return;
    waiting_ = false;
    // Kept only for LastCompilerStatus(). FinishHelpCompilation does not receive it, and the
    // dialog's result is what that function returns.
    lastStatus_ = statusByte;
    runner_->release();
    SetButtonsEnabled(true);
    const int result = FinishHelpCompilation(
        owner_, paths_, helpSettings(), [this](const std::string& caption, const std::string& log) {
            return ShowLog(caption, log);
        });
    done(result);
}

bool THelpRtf::ShowLog(const std::string& caption, const std::string& logPath) {
    TTextDialog* dialog = new (std::nothrow) TTextDialog(this, caption, logPath);
    // A failed allocation and a text dialog whose status is not kStatusOk are reported alike, and
    // the caller gets false because no log was shown.
    if (!dialog || dialog->status() != TTextDialog::kStatusOk) {
        delete dialog;
        ShowError(LoadMessage(msg::NoMemory));
        return false;
    }
    ui().runDialog(dialog);
    delete dialog;
    return true;
}

// May be called repeatedly or before a window exists, since deleting null does nothing. Generate
// relies on this when StartCompiler has already removed the window and then fails. Resetting the
// pointer keeps Progress() from returning a deleted window.
void THelpRtf::DestroyProgress() {
    delete progress_;
    progress_ = nullptr;
}

// Help and the setting controls stay usable during the compiler's run. Changes made then do not
// reach the settings that CompilerFinished passes on, because only accept transfers them.
void THelpRtf::SetButtonsEnabled(bool enabled) {
    ok_->setEnabled(enabled);
    cancel_->setEnabled(enabled);
}

void THelpRtf::ShowHelp() {
    helpViewer().showKeyword(kProgramHelpFile, kHelpGenKeyword);
}

int CreateHelp(QWidget* organizer, const std::string& notebookPath, bool untitled,
               TStringDict& topics, TextEncoding encoding) {
    if (untitled) {
        ShowError(kSaveBeforeHelp);
        return kResultCancel;
    }
    // The dialog is local, so its destructor has released the runner and removed the progress
    // window by the time the caller gets the result.
    THelpRtf dialog(organizer, notebookPath, topics, encoding);
    return ui().runDialog(&dialog);
}

} // namespace lfb
