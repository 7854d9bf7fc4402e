#pragma once
// Emptying a folder tree for the iPod export's removal and update.
#include "FileOutcome.h"
#include <QString>

namespace ovGlobalToolbox {

// Deletes everything inside folder, depth first; the folder itself stays. A symbolic link is
// deleted as a link: the walk never enters it and its target is left whole. A folder that is
// itself a link is not emptied. An entry that cannot be deleted stays and the walk goes on; the
// outcome names the first failure.
FileOutcome deleteFilesFromFolder(const QString& folder);

} // namespace ovGlobalToolbox
