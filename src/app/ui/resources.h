#pragma once
// The program's pictures, its chime, its help text and its four named cursors.
//
// They are files in the Resources folder beside the executable's folder (build/bin and
// build/Resources, as an application bundle keeps them). Everything is read on first use and then
// kept for the life of the process, one object shared by every window, so paint handlers can ask
// for a picture on every repaint: after the first successful call nothing touches the disk.
//
// A picture whose file is missing or unreadable yields null and is tried again on the next call;
// the help text and the chime are tried once, and that outcome stays for the whole run.
//
// Pictures are QImage rather than QPixmap so they can be loaded, masked and tested without a GUI
// application; QPainter draws a QImage directly.
#include <QByteArray>
#include <QImage>
#include <QPointer>
#include <QString>
#include <memory>
#include <unordered_map>

class QCursor;
class QSoundEffect;

namespace varo {

// The chime. Playing it is silent and harmless where there is no audio device or no application
// object (tests, a headless session); it never reports a failure.
class Sound {
public:
    explicit Sound(QString path);
    ~Sound();
    Sound(const Sound&) = delete;
    Sound& operator=(const Sound&) = delete;

    const QString& path() const { return path_; }
    void play();

private:
    QString path_;
    QPointer<QSoundEffect> effect_;
};

// One Resources folder and what has been read from it. The program uses the store of its own
// Resources folder (applicationResources()); a store of another folder behaves the same way.
class ResourceStore {
public:
    // An empty folder stands for a Resources folder that could not be found: nothing loads.
    explicit ResourceStore(QString folder);
    ~ResourceStore();
    ResourceStore(const ResourceStore&) = delete;
    ResourceStore& operator=(const ResourceStore&) = delete;

    const QString& folder() const { return folder_; }

    // The picture "<name>.png" (the name's case kept exactly), with its finishing step applied
    // once, right after it first loads: white made transparent, or its mask picture's grey levels
    // made its opacity (black opaque, white transparent). A mask picture is itself loaded and kept
    // through this store, so pictures that share a mask share one read. Null while the file is
    // missing or unreadable.
    const QImage* picture(const QString& name);

    // The whole of "helpfile.txt", bytes as stored (no decoding, line ends untouched); empty when
    // the file could not be opened on the first call.
    QByteArray helpfile();

    // "ding.wav" when it is a WAV file on the first call; null otherwise, for the rest of the run.
    Sound* ding();

private:
    QString folder_;
    std::unordered_map<QString, std::unique_ptr<QImage>> pictures_;
    bool helpLoaded_ = false;
    QByteArray helpText_;
    bool soundLoaded_ = false;
    std::unique_ptr<Sound> sound_;
};

// The Resources folder of this program: the executable's folder's parent, then "Resources".
// Empty when there is no application object yet or the folder has no parent.
QString applicationResourcesFolder();

// The store of applicationResourcesFolder(), made on the first call after the application object
// exists and kept (never released) for the rest of the process.
ResourceStore& applicationResources();

// ---- Pictures, one accessor each, named as the picture.

// Shown with white as transparent.
const QImage* rightarrowgrey();
const QImage* comboboxpopup();
const QImage* comboboxpopupdisabled();
const QImage* killprocess();

// Masked; their masks follow.
const QImage* addparameter();
const QImage* addparameterdown();
const QImage* subtractparameter();
const QImage* subtractparameterdown();
const QImage* greenOval();
const QImage* redOval();
const QImage* logo128();
const QImage* greenCheckmark();
const QImage* greenUnCheckmark();
const QImage* greenCheckmarkdisabled();
const QImage* minipopups();
const QImage* minipopupswhite();
const QImage* flush();
const QImage* comboboxpopupgray();
const QImage* contentmenubutton();
const QImage* customquerymenubutton();
const QImage* structuremenubutton1();
const QImage* menubuttonUsers();
const QImage* relationshipsmenubutton();
const QImage* toolbarpopuparrow();
const QImage* footerglobal();

// The masks.
const QImage* addparametermask();
const QImage* ovalMask();
const QImage* logo128mask();
const QImage* greenCheckmarkmask();
const QImage* minipopupsmask();
const QImage* flushmask();
const QImage* comboboxpopupgraymask();
const QImage* contentmenubuttonmask();
const QImage* customquerymenubuttonmask();
const QImage* structuremenubuttonmask();
const QImage* menubuttonusersmask();
const QImage* relationshipsmenubuttonmask();
const QImage* toolbarpopuparrowmask();
const QImage* footerglobalmask();

// Shown as they are.
const QImage* refreshdbs();
const QImage* refreshdbsdown();
const QImage* menudbpopup();
const QImage* footerbarbg();
const QImage* footerdivider();
const QImage* footerpopupbg();
const QImage* footerpopupright();
const QImage* footerPopupleft();
const QImage* slideredgeleft();
const QImage* slideredgeright();
const QImage* sliderknob();
const QImage* dimple();
const QImage* headerbackground();
const QImage* macpopupleft16();
const QImage* macpopuparrow16();
const QImage* mixedcheckbox();
const QImage* mixedcheckboxdisabled();
const QImage* ApertureTabs();
const QImage* processes();
const QImage* optimize();
const QImage* VARIABLES();
const QImage* showprivileges();
const QImage* cornerrect();
const QImage* reservedwords();
const QImage* showcreatetable();
const QImage* footeraddrecord();
const QImage* footerdeleterecord();
const QImage* footerduplicate();
const QImage* footerrefresh();
const QImage* footerresizecolumns();
const QImage* footerpassword();
const QImage* footeremptytable();
const QImage* footersummation();
const QImage* footerclipboard();
const QImage* footersort();
const QImage* footershowallcols();
const QImage* footerlimitcols();
const QImage* footerredo();
const QImage* footerundo();
const QImage* footeraverage();
const QImage* WINRESIZER();
const QImage* reservedwordsdown();
const QImage* showcreatetabledown();
const QImage* reservedwordsinactive();
const QImage* showcreatetableinactive();
const QImage* varo16();
const QImage* varo16inactive();
const QImage* tableicon();
const QImage* selectiongradient();
const QImage* checkallnew();
const QImage* uncheckallnew();
const QImage* helpbanner();
const QImage* aboutback();

// ---- The help text, the chime, the cursors.

QByteArray helpfile();
Sound* DING();
// Plays DING unless dontding is set; a missing chime is silence.
void playDing(bool dontding);

// The program carries no cursor images: these always yield null, and a control given one keeps
// its ordinary pointer.
const QCursor* resizerhor();
const QCursor* resizervert();
const QCursor* hand();
const QCursor* handpointer();

} // namespace varo
