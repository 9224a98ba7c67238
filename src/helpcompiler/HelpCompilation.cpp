#include "helpcompiler/HelpCompilation.h"

#include "helpcompiler/Ascii.h"
#include "helpcompiler/ContextHash.h"
#include "helpcompiler/Hotspots.h"
#include "helpcompiler/IndexFiles.h"

#include <algorithm>
#include <cstdlib>
#include <ctime>

namespace lfb::hc {
namespace {

std::string Folded(const std::string& s) {
    return AsciiUpper(s);
}

// The generation date: SOURCE_DATE_EPOCH when set, for reproducible builds.
std::uint32_t BuildDate() {
    if (const char* epoch = std::getenv("SOURCE_DATE_EPOCH"))
        return static_cast<std::uint32_t>(std::strtoul(epoch, nullptr, 10));
    return static_cast<std::uint32_t>(std::time(nullptr));
}

} // namespace

std::string HelpCompilation::where(std::size_t file, int numberInFile) const {
    return "topic " + std::to_string(numberInFile) + " of file '" + files_[file] + "'";
}

void HelpCompilation::add(const Topic& topic) {
    const auto t = static_cast<std::uint32_t>(topicCount_++);
    if (files_.empty() || files_.back() != topic.file)
        files_.push_back(topic.file);
    const std::size_t file = files_.size() - 1;
    // Every topic's context strings by hash; duplicates and hash conflicts are reported.
    for (const std::string& context : topic.contexts) {
        const std::uint32_t hash = ContextHash(context);
        auto [it, inserted] = owners_.try_emplace(hash, ContextOwner{context, t});
        if (inserted)
            continue;
        if (Folded(it->second.context) == Folded(context))
            found_.warning(diag::DuplicateContext, "Context string '" + context +
                                                       "' already used; ignored in " +
                                                       where(file, topic.numberInFile) + ".");
        else
            found_.error(diag::HashConflict, "Hash conflict between '" + it->second.context +
                                                 "' and '" + context + "'.");
    }
    // A jump to a topic read before is resolved for good; the others are checked at the end.
    for (const Paragraph& p : topic.paragraphs) {
        // Only hidden text names a jump's target.
        if (std::none_of(p.runs.begin(), p.runs.end(),
                         [this](const Run& r) { return formats_.at(r.format).hidden; }))
            continue;
        for (const Segment& s : SplitSegments(p, formats_))
            if (s.kind != SegmentKind::Text && !owners_.contains(ContextHash(s.context)))
                jumps_.push_back({s.context, file, topic.numberInFile});
    }
    for (const std::string& k : topic.keywords) {
        Keyword& e = keywords_[Folded(k)];
        if (e.keyword.empty())
            e.keyword = k;
        if (e.topics.empty() || e.topics.back() != t)
            e.topics.push_back(t);
    }
    if (!topic.title.empty())
        titles_.push_back({t, topic.title});
    if (topic.hasBrowse)
        browse_.push_back({static_cast<int>(t), topic.browse});
    topicFile_.add(topic, formats_, fonts_);
}

bool HelpCompilation::finish(Diagnostics& diag, HelpFileBuilder& file) {
    namespace files = winhelp::files;
    for (const Diagnostic& d : found_.all()) {
        if (d.severity == Severity::Error)
            diag.error(d.number, d.text);
        else
            diag.warning(d.number, d.text);
    }
    for (const Jump& j : jumps_)
        if (!owners_.contains(ContextHash(j.context)))
            diag.warning(diag::UnresolvedJump, "Unresolved jump or popup '" + j.context + "' in " +
                                                   where(j.file, j.numberInFile) + ".");

    std::size_t contentsTopic = 0;
    if (!project_.contents.empty()) {
        auto it = owners_.find(ContextHash(project_.contents));
        if (it != owners_.end())
            contentsTopic = it->second.topic;
        else
            diag.warning(diag::UnresolvedContents,
                         "Unresolved context string '" + project_.contents +
                             "' specified in CONTENTS option; the first topic is used.");
    }
    std::vector<std::pair<std::int32_t, std::size_t>> mapped;
    for (const MapEntry& m : project_.map) {
        auto it = owners_.find(ContextHash(m.context));
        if (it == owners_.end())
            diag.warning(diag::MapContextUndefined,
                         "Context string '" + m.context +
                             "' in [MAP] section not defined in any topic.");
        else
            mapped.emplace_back(m.number, it->second.topic);
    }
    if (diag.hasErrors())
        return false;

    topicFile_.finish();
    const BrowseLinks browse = LinkBrowseSequences(topicCount_, browse_);
    topicFile_.setBrowseLinks(browse.previous, browse.next);
    if (!topicFile_.consistent()) {
        diag.error(diag::CannotWriteFile, "Internal error laying out the topic blocks.");
        return false;
    }
    const std::vector<std::uint32_t>& offsets = topicFile_.topicOffsets();

    SystemInfo system;
    system.title = project_.title;
    system.copyright = project_.copyright;
    system.citation = project_.citation;
    system.contentsOffset = topicCount_ == 0 ? 0 : offsets[contentsTopic];
    system.macros = project_.configMacros;
    system.compressed = project_.compress;
    system.date = BuildDate();

    std::vector<ContextEntry> contexts;
    contexts.reserve(owners_.size());
    for (const auto& [hash, owner] : owners_)
        contexts.push_back({hash, offsets[owner.topic]});
    std::vector<TitleEntry> titles;
    titles.reserve(titles_.size());
    for (Title& t : titles_)
        titles.push_back({offsets[t.topic], std::move(t.title)});
    std::vector<MapFileEntry> map;
    for (const auto& [id, topic] : mapped)
        map.push_back({id, offsets[topic]});

    file.add(files::kSystem, BuildSystemFile(system));
    file.add(files::kTopic, spill_.size(), [this](ByteSink& out) { return spill_.copyTo(out); });
    file.add(files::kFont, fonts_.build());
    file.add(files::kContext, BuildContextFile(std::move(contexts)));
    file.add(files::kTitles, BuildTitleFile(std::move(titles)));
    file.add(files::kContextMap, BuildMapFile(map));
    if (!keywords_.empty()) {
        std::vector<KeywordEntry> keywords;
        keywords.reserve(keywords_.size());
        for (auto& [folded, k] : keywords_) {
            KeywordEntry e{std::move(k.keyword), {}};
            for (std::uint32_t t : k.topics)
                e.topicOffsets.push_back(offsets[t]);
            keywords.push_back(std::move(e));
        }
        KeywordFiles k = BuildKeywordFiles(keywords);
        file.add(files::kKeywords, std::move(k.tree));
        file.add(files::kKeywordData, std::move(k.data));
        file.add(files::kKeywordMap, std::move(k.map));
    }
    return true;
}

} // namespace lfb::hc
