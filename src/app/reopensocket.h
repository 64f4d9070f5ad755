#pragma once
// Where a second launch finds the running program: a local socket in a folder that only this
// user can reach. In a shared folder (the temp folder) another account could create the socket
// first and so swallow every launch, or be handed the re-open requests.
#include <QString>

namespace varo {

// The user's runtime folder as Qt finds it (it checks owner, type and permissions), else a folder
// of the program's own in the user's cache folder; in either case one that privateFolder()
// accepts. Empty when there is none.
QString privateRuntimeFolder();

// The re-open socket inside privateRuntimeFolder(); empty when there is no such folder.
QString reopenSocketPath();

// Whether path is a folder that is the user's own: a real folder (not a symbolic link), owned
// by the user the program runs as, that nobody else may enter or change. When create is set, a
// missing folder is made with those permissions, and one of the user's own that lets others in
// is narrowed to them.
bool privateFolder(const QString& path, bool create);

} // namespace varo
