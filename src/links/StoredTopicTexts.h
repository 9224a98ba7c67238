#pragma once
// The texts of a notebook read in place from its file, for the commands that only read it:
// each text as the work file opening the notebook would make holds it.
#include "links/TopicTexts.h"
#include "store/StoredNotebook.h"

namespace lfb {

class StoredTopicTexts : public TopicTextSource {
public:
    explicit StoredTopicTexts(const StoredNotebook& book) : book_(book) {}

    std::vector<std::string> Names() override;
    bool Exists(const std::string& name) override { return book_.Find(name) != nullptr; }
    bool Read(const std::string& name, std::string& text) override;

private:
    const StoredNotebook& book_;
    std::string record_;
};

} // namespace lfb
