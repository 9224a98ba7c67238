#include "helpgen/HelpGeneration.h"

#include "helpgen/ProjectFiles.h"
#include "helpgen/HelpRtfWriter.h"
#include "messages/Messages.h"

namespace lfb {

bool WriteHelpSources(TStringDict& topics, const HelpPaths& paths, const HelpSettings& settings,
                      HelpProgress& progress, const std::function<bool()>& createProgressWindow,
                      TextEncoding encoding) {
    HelpRtfWriter writer(topics, paths, settings, progress, encoding);
    if (!writer.Open())
        return false;
    if (createProgressWindow && !createProgressWindow()) {
        ShowError(LoadMessage(msg::NoMemory));
        return false;
    }
    progress.SetStep(LoadMessage(helpmsg::WritingContents));
    progress.SetDetail(ShownPath(paths.rtf).text());
    if (!writer.WriteContents() || !writer.WriteTopics() || !writer.Close())
        return false;
    progress.SetStep(LoadMessage(helpmsg::CompilingProject));
    progress.SetDetail(ShownPath(paths.project).text());
    return WriteProjectFile(paths, settings);
}

} // namespace lfb
