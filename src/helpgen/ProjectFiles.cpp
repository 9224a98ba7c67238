#include "helpgen/ProjectFiles.h"

#include "messages/Messages.h"

#include <cctype>
#include <cerrno>
#include <cstdio>
#include <cstring>

namespace lfb {
namespace {

constexpr const char* kHeaderKind = "INC";
constexpr const char* kBatchKind = "BAT";
// Files made from the notebook: no backup, and a link planted at the name is replaced, never
// followed.
constexpr SafeReplace::Options kGeneratedFile{.keepBackup = false};

void Put(TextWriter& out, const std::string& text) {
    out.write(text);
}

// Characters the shell takes as they are anywhere in a word.
bool IsPlainShellChar(unsigned char c) {
    if (c >= 0x80)
        return true; // bytes of non-ASCII names mean nothing to the shell
    if (std::isalnum(c))
        return true;
    return c != '\0' && std::strchr("_-./,:+@%=~#", c) != nullptr;
}

} // namespace

bool WriteProjectFile(const HelpPaths& paths, const HelpSettings& settings) {
    const std::string kind = LoadMessage(msg::KindProject);
    SafeReplace file(paths.project, kGeneratedFile);
    TextWriter& out = file.writer();
    if (!file.begin()) {
        ShowSystemError(errno, LoadMessage(msg::OpenError), kind, ShownPath(paths.project));
        return false;
    }
    Put(out, "[OPTIONS]\n");
    Put(out, "TITLE=" + settings.title + "\n");
    if (!settings.copyright.empty())
        Put(out, "COPYRIGHT=" + settings.copyright + "\n");
    Put(out, "COMPRESS=" + std::to_string(settings.compress ? 1 : 0) + "\n");
    Put(out, "OLDKEYPHRASE=NO\n");
    Put(out, "CITATION=(Help was generated using LeafBooks 1.0)\n");
    Put(out, std::string("CONTENTS=") + kContentsContext + "\n\n");
    Put(out, "[FILES]\n");
    Put(out, paths.rtf);
    Put(out, "\n\n[CONFIG]\nBrowseButtons()\n\n");
    if (settings.cHeader) {
        Put(out, "[MAP]\n");
        Put(out, "#include <" + paths.header + ">\n\n");
    }
    if (!file.commit()) {
        ShowSystemError(errno, LoadMessage(msg::WriteError), kind, ShownPath(paths.project));
        return false;
    }
    return true;
}

HelpHeaderFile::~HelpHeaderFile() {
    if (IsOpen())
        out_->commit();
}

bool HelpHeaderFile::Open(const std::string& path) {
    out_.emplace(path, kGeneratedFile);
    if (!out_->begin()) {
        ShowSystemError(errno, LoadMessage(msg::OpenError), kHeaderKind, ShownPath(path));
        return false;
    }
    return true;
}

namespace {

// A topic name as the text of a C comment: a "*/" in it would end the comment early and
// leave the rest of the name as C code, so it is written "*\/".
std::string CommentText(const std::string& name) {
    std::string text;
    for (std::size_t i = 0; i < name.size(); ++i) {
        text += name[i];
        if (name[i] == '*' && i + 1 < name.size() && name[i + 1] == '/')
            text += '\\';
    }
    return text;
}

} // namespace

void HelpHeaderFile::WriteTopic(const std::string& name, const std::string& prefix, int number) {
    Put(out_->writer(), "/* " + CommentText(name) + " */\n");
    char define[64];
    if (number > 0)
        std::snprintf(define, sizeof define, "%.4d 0x%x\n\n", number, number + kHeaderNumberBase);
    else
        std::snprintf(define, sizeof define, " 0x%x\n\n", kHeaderNumberBase);
    Put(out_->writer(),
        std::string("#define ") + (number > 0 ? prefix : kContentsContext) + define);
}

bool HelpHeaderFile::Close() {
    if (!IsOpen())
        return true;
    if (!out_->commit()) {
        ShowSystemError(errno, LoadMessage(msg::WriteError), kHeaderKind, ShownPath(out_->path()));
        return false;
    }
    return true;
}

std::string ShellQuote(const std::string& word) {
    bool plain = !word.empty();
    for (std::size_t i = 0; plain && i < word.size(); ++i) {
        const unsigned char c = static_cast<unsigned char>(word[i]);
        // A leading "~" is a home folder and a leading "#" a comment.
        plain = IsPlainShellChar(c) && !(i == 0 && (c == '~' || c == '#'));
    }
    if (plain)
        return word;
    std::string quoted = "'";
    for (const char c : word) {
        if (c == '\'')
            quoted += "'\\''";
        else
            quoted += c;
    }
    return quoted + "'";
}

bool WriteBatchFile(const std::string& batchPath, const std::vector<std::string>& compiler,
                    const std::string& projectPath, const std::string& logPath) {
    SafeReplace file(batchPath, kGeneratedFile);
    TextWriter& out = file.writer();
    if (!file.begin()) {
        ShowSystemError(errno, LoadMessage(msg::CreateError), kBatchKind, ShownPath(batchPath));
        return false;
    }
    std::string line;
    for (const std::string& word : compiler)
        line += ShellQuote(word) + " ";
    line += ShellQuote(projectPath) + " >" + ShellQuote(logPath) + "\n";
    // The line ends in LF alone: it is for the user's shell, to which a CR would be part of
    // the log file's name.
    out.writeBinary(line.data(), line.size());
    if (!file.commit()) {
        ShowSystemError(errno, LoadMessage(msg::CreateError), kBatchKind, ShownPath(batchPath));
        return false;
    }
    return true;
}

} // namespace lfb
