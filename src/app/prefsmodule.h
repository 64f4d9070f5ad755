#pragma once
// The program's settings and the preferences file "VaroMySQL.prefs" that keeps them.
//
// `Prefsmodule` is the one instance the program uses; every part of it reads and assigns its
// members directly (Prefsmodule.querylimit, Prefsmodule.savepreferences()). The type is a plain
// value, so a test works on an instance of its own and a file of its own.
//
// What the settings need from the windows above this floor (the "Don't Ding" tick, the front
// window's position, a message box) comes in through a PrefsHost that every load and save is
// given.
#include <QPoint>
#include <QString>
#include <QStringList>
#include <QHash>

#include <optional>

namespace varo {

// What the settings need of the floors above them. The settings live on the lowest floor, under
// every window, so they cannot call a window: whoever loads or saves them hands in the windows'
// side (the program's own is mainwindow/ui/programprefshost.h). This base asks nothing of any
// window: it ticks nothing, knows no window, shows no message, and gives the build's version.
class PrefsHost {
public:
    virtual ~PrefsHost() = default;
    virtual void setDontDingTick(bool ticked) const;
    // The left and top edge of the frontmost window, or nothing when no window is open.
    virtual std::optional<QPoint> frontWindowPosition() const;
    virtual void showMessage(const QString& message) const;
    // The version the file says wrote it.
    virtual QString versionText() const;
};

class Preferences {
public:
    // Settings. These are the values at process start; loadpreferences108() gives a few of them
    // other values when there is no preferences file.
    QString defaultencoding;
    qint32 defaultopentab = 0;
    qint32 querylimit = 0;
    bool usesmallpopuparrows = false;
    bool loadrecsimmediately = false;
    bool limitqueryresult = false;
    qint32 numberofqueriestostore = 0;
    bool openwindowtolast = false;
    QString defaultconnection;
    bool openfirstwindowtofavorite = false;
    bool dontding = false;
    QString defaultcontentbutton;
    QString defaultcomparator;
    qint32 dumpinsertqty = 0;
    // The three stored lists; index 0 is an empty element that is never stored.
    QStringList connections{QString()};
    QStringList customqueryfavs{QString()};
    QStringList last20queries{QString()};
    qint32 prefsversion = 0;
    qint32 winleft = 0;
    qint32 wintop = 0;
    // The preferences file when it existed at start-up; empty otherwise.
    QString prefsfile;
    // Not stored: they last as long as the process.
    bool DisplayConnectionLog = false;
    bool logtoconsole = false;

    // Reads the preferences file of the user's configuration folder into the settings. A query
    // limit below 1 and a default page outside the five read as their defaults; a line that is
    // missing or has no value, and every line of a file that holds none of the settings' lines
    // (an empty one), give what the setting holds without a file. A file that exists
    // but cannot be read (a folder, no permission) gives the settings of no file, the host's
    // message names it and why, and no save of this object writes over it.
    void loadpreferences108(const PrefsHost& host);
    // Rewrites the whole preferences file from the settings and returns whether it did. A file
    // that cannot be written is reported through the host, naming the file and the reason, and
    // the previous file stays as it was; the settings in memory are kept, and the next save
    // that succeeds writes them all. The same failure is not reported again until a save has
    // succeeded, since every query run saves.
    //
    // Passwords go to the secret store only. When the store cannot take one, the host's message says
    // so once for the life of this object; the favourites in memory keep their passwords.
    bool savepreferences(const PrefsHost& host);

    // The same on a file of the caller's choosing; an empty path stands for "no file to be had".
    void loadpreferences108(const QString& path, const PrefsHost& host);
    bool savepreferences(const QString& path, const PrefsHost& host);

    // "VaroMySQL.prefs" in the user's configuration folder; empty when there is no such folder.
    static QString standardPrefsPath();

private:
    void restorePasswords(qsizetype firstRead);
    void storePasswords(QStringList& staleKeys, const PrefsHost& host);
    bool saveFailed(const QString& path, const QString& reason, const PrefsHost& host);

    // What has been said already: the last save failure, and that the store refused a password.
    QString lastSaveFailure_;
    QString unreadable_;  // the file that could not be read at start-up
    bool storeRefusalShown_ = false;

    // What this instance last read from or handed to the secret store, so a save does not
    // rewrite passwords that have not changed (each store call may be a round trip to the
    // desktop's keyring). Holds nothing the favourites in memory do not already hold.
    QHash<QString, QString> storedSecrets_;
    QStringList storedKeyIndex_;
    bool keyIndexRead_ = false;
    void readKeyIndex();
};

// The settings of the running program.
extern Preferences Prefsmodule;

} // namespace varo
