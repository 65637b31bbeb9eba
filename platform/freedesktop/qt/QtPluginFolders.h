#pragma once
// Qt looks for its plug-ins in the executable's folder too, and once the
// application object exists it reads a qt.conf there that may move them
// anywhere. A copy of the program in a folder others can write (/tmp) would
// so run their code in the process of whoever starts it, root's among them.
// Qt takes its plug-ins only from its own installed folder and from the
// folders the user names in QT_PLUGIN_PATH.

namespace hinatamado::platform::freedesktop {

// Before any of Qt's application objects exists: the first of the module's
// calls into Qt.
void KeepQtPluginsInQtsOwnFolders();

// Right after the application object is made, which adds the executable's
// folder again.
void KeepQtPluginsInQtsOwnFoldersWithApplication();

}  // namespace hinatamado::platform::freedesktop
