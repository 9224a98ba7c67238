#include "helpcompiler/HelpCompiler.h"

#include "fileio/SafeReplace.h"
#include "helpcompiler/Ascii.h"
#include "helpcompiler/BrowseSequence.h"
#include "helpcompiler/ContextHash.h"
#include "helpcompiler/FontTable.h"
#include "helpcompiler/HelpFileBuilder.h"
#include "helpcompiler/Hotspots.h"
#include "helpcompiler/IndexFiles.h"
#include "helpcompiler/RtfReader.h"
#include "helpcompiler/TopicFile.h"

#include <algorithm>
#include <cstdlib>
#include <ctime>
#include <fstream>
#include <iterator>
#include <map>
#include <unordered_map>

#include <unistd.h>

namespace lfb::hc {
namespace fs = std::filesystem;
namespace {

std::string Folded(const std::string& s) {
    return AsciiUpper(s);
}

std::string Where(const Topic& t) {
    return "topic " + std::to_string(t.numberInFile) + " of file '" + t.file + "'";
}

// The generation date: SOURCE_DATE_EPOCH when set, for reproducible builds.
std::uint32_t BuildDate() {
    if (const char* epoch = std::getenv("SOURCE_DATE_EPOCH"))
        return static_cast<std::uint32_t>(std::strtoul(epoch, nullptr, 10));
    return static_cast<std::uint32_t>(std::time(nullptr));
}

struct ContextOwner {
    std::string context;
    std::size_t topic;
};

// Every topic's context strings by hash; duplicates and hash conflicts are reported.
std::unordered_map<std::uint32_t, ContextOwner> CollectContexts(const HelpDocument& doc,
                                                                Diagnostics& diag) {
    std::unordered_map<std::uint32_t, ContextOwner> owners;
    for (std::size_t t = 0; t < doc.topics.size(); ++t) {
        for (const std::string& context : doc.topics[t].contexts) {
            const std::uint32_t hash = ContextHash(context);
            auto [it, inserted] = owners.try_emplace(hash, ContextOwner{context, t});
            if (inserted)
                continue;
            if (Folded(it->second.context) == Folded(context))
                diag.warning(diag::DuplicateContext, "Context string '" + context +
                                                         "' already used; ignored in " +
                                                         Where(doc.topics[t]) + ".");
            else
                diag.error(diag::HashConflict, "Hash conflict between '" + it->second.context +
                                                   "' and '" + context + "'.");
        }
    }
    return owners;
}

void CheckJumps(const HelpDocument& doc,
                const std::unordered_map<std::uint32_t, ContextOwner>& owners, Diagnostics& diag) {
    for (const Topic& topic : doc.topics)
        for (const Paragraph& p : topic.paragraphs)
            for (const Segment& s : SplitSegments(p, doc.formats))
                if (s.kind != SegmentKind::Text && !owners.contains(ContextHash(s.context)))
                    diag.warning(diag::UnresolvedJump, "Unresolved jump or popup '" + s.context +
                                                           "' in " + Where(topic) + ".");
}

std::vector<KeywordEntry> CollectKeywords(const HelpDocument& doc,
                                          const std::vector<std::uint32_t>& offsets) {
    std::map<std::string, KeywordEntry> byKey;
    for (std::size_t t = 0; t < doc.topics.size(); ++t)
        for (const std::string& k : doc.topics[t].keywords) {
            KeywordEntry& e = byKey[Folded(k)];
            if (e.keyword.empty())
                e.keyword = k;
            if (e.topicOffsets.empty() || e.topicOffsets.back() != offsets[t])
                e.topicOffsets.push_back(offsets[t]);
        }
    // The map's order of folded keys is the order KeywordLess gives.
    std::vector<KeywordEntry> entries;
    for (auto& [key, e] : byKey)
        entries.push_back(std::move(e));
    return entries;
}

// A help file an earlier run left at `path`, known by its header. Nothing else found there
// (a folder, a link, some other program's file) is the compiler's to remove.
bool IsEarlierHelpFile(const fs::path& path) {
    std::error_code ec;
    if (!fs::is_regular_file(fs::symlink_status(path, ec)))
        return false;
    std::ifstream in(path, std::ios::binary);
    unsigned char head[4] = {};
    in.read(reinterpret_cast<char*>(head), sizeof head);
    const std::uint32_t magic =
        head[0] | head[1] << 8 | head[2] << 16 | static_cast<std::uint32_t>(head[3]) << 24;
    return in.gcount() == sizeof head && magic == kHelpFileMagic;
}

} // namespace

// The help file appears complete or not at all; a link planted at its name is replaced, and
// the temporary file's name cannot be guessed in advance.
bool WriteFileAtomically(const fs::path& target, const Bytes& bytes, Diagnostics& diag) {
    SafeReplace out(target.string(), SafeReplace::Options{.keepBackup = false});
    if (out.begin()) {
        out.writer().writeBinary(reinterpret_cast<const char*>(bytes.data()), bytes.size());
        if (out.commit())
            return true;
    }
    diag.error(diag::CannotWriteFile, "Cannot write help file '" + target.string() + "'.");
    return false;
}

bool ReadTopicFiles(const HelpProject& project, HelpDocument& document, Diagnostics& diag) {
    bool anyRead = false;
    for (const fs::path& file : project.files) {
        std::ifstream in(file, std::ios::binary);
        if (!in.is_open()) {
            diag.error(diag::FileNotFound, "File '" + file.string() + "' not found.");
            return false;
        }
        const std::string bytes((std::istreambuf_iterator<char>(in)),
                                std::istreambuf_iterator<char>());
        switch (ReadRtf(bytes, file.string(), document, diag)) {
        case RtfResult::Read:
            anyRead = true;
            break;
        case RtfResult::NotRtf:
            break;
        case RtfResult::Unreadable:
            return false;
        }
    }
    if (!anyRead && !project.files.empty())
        diag.error(diag::NoValidFiles, "No valid files in [FILES] section.");
    return anyRead;
}

bool BuildHelpFile(const HelpProject& project, const HelpDocument& doc, Diagnostics& diag,
                   Bytes& helpFile) {
    const auto owners = CollectContexts(doc, diag);
    CheckJumps(doc, owners, diag);

    std::size_t contentsTopic = 0;
    if (!project.contents.empty()) {
        auto it = owners.find(ContextHash(project.contents));
        if (it != owners.end())
            contentsTopic = it->second.topic;
        else
            diag.warning(diag::UnresolvedContents,
                         "Unresolved context string '" + project.contents +
                             "' specified in CONTENTS option; the first topic is used.");
    }
    std::vector<std::pair<std::int32_t, std::size_t>> mapped;
    for (const MapEntry& m : project.map) {
        auto it = owners.find(ContextHash(m.context));
        if (it == owners.end())
            diag.warning(diag::MapContextUndefined,
                         "Context string '" + m.context +
                             "' in [MAP] section not defined in any topic.");
        else
            mapped.emplace_back(m.number, it->second.topic);
    }
    if (diag.hasErrors())
        return false;

    const BrowseLinks browse = LinkBrowseSequences(doc.topics);
    FontTableBuilder fonts;
    TopicFileResult topics =
        BuildTopicFile(doc, browse.previous, browse.next, project.compress, fonts);
    if (!topics.consistent) {
        diag.error(diag::CannotWriteFile, "Internal error laying out the topic blocks.");
        return false;
    }
    const auto& offsets = topics.topicOffset;

    SystemInfo system;
    system.title = project.title;
    system.copyright = project.copyright;
    system.citation = project.citation;
    system.contentsOffset = doc.topics.empty() ? 0 : offsets[contentsTopic];
    system.macros = project.configMacros;
    system.compressed = project.compress;
    system.date = BuildDate();

    std::vector<ContextEntry> contexts;
    for (const auto& [hash, owner] : owners)
        contexts.push_back({hash, offsets[owner.topic]});
    std::vector<TitleEntry> titles;
    for (std::size_t t = 0; t < doc.topics.size(); ++t)
        if (!doc.topics[t].title.empty())
            titles.push_back({offsets[t], doc.topics[t].title});
    std::vector<MapFileEntry> map;
    for (const auto& [id, topic] : mapped)
        map.push_back({id, offsets[topic]});

    HelpFileBuilder file;
    file.add("|SYSTEM", BuildSystemFile(system));
    file.add("|TOPIC", std::move(topics.file));
    file.add("|FONT", fonts.build());
    file.add("|CONTEXT", BuildContextFile(std::move(contexts)));
    file.add("|TTLBTREE", BuildTitleFile(std::move(titles)));
    file.add("|CTXOMAP", BuildMapFile(map));
    const std::vector<KeywordEntry> keywords = CollectKeywords(doc, offsets);
    if (!keywords.empty()) {
        KeywordFiles k = BuildKeywordFiles(keywords);
        file.add("|KWBTREE", std::move(k.tree));
        file.add("|KWDATA", std::move(k.data));
        file.add("|KWMAP", std::move(k.map));
    }
    helpFile = file.build();
    return true;
}

CompileResult CompileProject(const fs::path& projectPath) {
    CompileResult result;
    result.helpFile = HelpFilePathFor(projectPath);
    Diagnostics& diag = result.diagnostics;
    HelpProject project;
    HelpDocument document;
    Bytes bytes;
    const bool built = ReadProjectFile(projectPath, project, diag) && !diag.hasErrors() &&
                       ReadTopicFiles(project, document, diag) && !diag.hasErrors() &&
                       BuildHelpFile(project, document, diag, bytes);
    if (built && WriteFileAtomically(result.helpFile, bytes, diag)) {
        result.ok = true;
        return result;
    }
    // A failed build leaves no help file, not even one from an earlier run.
    std::error_code ignored;
    if (result.helpFile != projectPath && IsEarlierHelpFile(result.helpFile))
        fs::remove(result.helpFile, ignored);
    return result;
}

} // namespace lfb::hc
