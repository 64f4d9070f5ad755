#include "app/ui/resources.h"

#include <QCoreApplication>
#include <QAudioDevice>
#include <QDir>
#include <QFile>
#include <QHash>
#include <QMediaDevices>
#include <QSoundEffect>
#include <QThread>
#include <QUrl>
#include <algorithm>

namespace varo {

namespace {

enum class Finish { WhiteTransparent, Masked };

struct FinishingStep {
    Finish finish;
    const char* mask = nullptr;
};

// Pictures that are not drawn as they are stored. Every other picture has no finishing step.
const QHash<QString, FinishingStep>& finishingSteps() {
    static const QHash<QString, FinishingStep> steps = [] {
        QHash<QString, FinishingStep> s;
        for (const char* name : {"rightarrowgrey", "comboboxpopup", "comboboxpopupdisabled", "killprocess"})
            s.insert(QString::fromLatin1(name), {Finish::WhiteTransparent});
        const std::pair<const char*, const char*> masked[] = {
            {"addparameter", "addparametermask"},
            {"addparameterdown", "addparametermask"},
            {"subtractparameter", "addparametermask"},
            {"subtractparameterdown", "addparametermask"},
            {"greenOval", "ovalMask"},
            {"redOval", "ovalMask"},
            {"logo128", "logo128mask"},
            {"greenCheckmark", "greenCheckmarkmask"},
            {"greenUnCheckmark", "greenCheckmarkmask"},
            {"greenCheckmarkdisabled", "greenCheckmarkmask"},
            {"minipopups", "minipopupsmask"},
            {"minipopupswhite", "minipopupsmask"},
            {"flush", "flushmask"},
            {"comboboxpopupgray", "comboboxpopupgraymask"},
            {"contentmenubutton", "contentmenubuttonmask"},
            {"customquerymenubutton", "customquerymenubuttonmask"},
            {"structuremenubutton1", "structuremenubuttonmask"},
            {"menubuttonUsers", "menubuttonusersmask"},
            {"relationshipsmenubutton", "relationshipsmenubuttonmask"},
            {"toolbarpopuparrow", "toolbarpopuparrowmask"},
            {"footerglobal", "footerglobalmask"},
        };
        for (const auto& [name, mask] : masked) s.insert(QString::fromLatin1(name), {Finish::Masked, mask});
        return s;
    }();
    return steps;
}

void makeWhiteTransparent(QImage& picture) {
    QImage argb = picture.convertToFormat(QImage::Format_ARGB32);
    for (int y = 0; y < argb.height(); ++y) {
        QRgb* row = reinterpret_cast<QRgb*>(argb.scanLine(y));
        for (int x = 0; x < argb.width(); ++x)
            if ((row[x] & 0x00ffffff) == 0x00ffffff) row[x] = 0;
    }
    picture = argb.convertToFormat(QImage::Format_ARGB32_Premultiplied);
}

// The mask is laid over the picture at (0, 0) at its own size, replacing the picture's opacity
// where it covers it; a mask smaller than the picture leaves the rest as it was.
void applyMask(QImage& picture, const QImage& mask) {
    QImage argb = picture.convertToFormat(QImage::Format_ARGB32);
    const QImage grey = mask.convertToFormat(QImage::Format_Grayscale8);
    const int w = std::min(argb.width(), grey.width());
    const int h = std::min(argb.height(), grey.height());
    for (int y = 0; y < h; ++y) {
        QRgb* row = reinterpret_cast<QRgb*>(argb.scanLine(y));
        const uchar* m = grey.constScanLine(y);
        for (int x = 0; x < w; ++x) row[x] = qRgba(qRed(row[x]), qGreen(row[x]), qBlue(row[x]), 255 - m[x]);
    }
    picture = argb.convertToFormat(QImage::Format_ARGB32_Premultiplied);
}

// Cheap check that a file can be played as a WAV before keeping it as the chime; the sound
// engine itself only finds out later, asynchronously.
bool isWavFile(const QString& path) {
    QFile f(path);
    if (!f.open(QIODevice::ReadOnly)) return false;
    const QByteArray head = f.read(12);
    return head.size() == 12 && head.startsWith("RIFF") && head.mid(8, 4) == "WAVE";
}

} // namespace

// ---------------------------------------------------------------- Sound

Sound::Sound(QString path) : path_(std::move(path)) {}

Sound::~Sound() {
    delete effect_.data();
}

void Sound::play() {
    QCoreApplication* app = QCoreApplication::instance();
    // The sound engine belongs to the main thread, the only one that plays the chime.
    if (!app || QThread::currentThread() != app->thread()) return;
    if (!effect_) {
        if (QMediaDevices::audioOutputs().isEmpty()) return;
        // Parented to the application so it goes before the audio system at exit.
        effect_ = new QSoundEffect(app);
        effect_->setSource(QUrl::fromLocalFile(path_));
    }
    effect_->play();
}

// ---------------------------------------------------------------- ResourceStore

ResourceStore::ResourceStore(QString folder) : folder_(std::move(folder)) {}

ResourceStore::~ResourceStore() = default;

const QImage* ResourceStore::picture(const QString& name) {
    if (auto kept = pictures_.find(name); kept != pictures_.end()) return kept->second.get();
    if (folder_.isEmpty()) return nullptr;
    QImage loaded;
    if (!loaded.load(QDir(folder_).filePath(name + QStringLiteral(".png")))) return nullptr;
    QImage* slot = pictures_.emplace(name, std::make_unique<QImage>(std::move(loaded))).first->second.get();

    // The picture is in its slot before its step runs, and the step runs only here, once.
    const auto step = finishingSteps().constFind(name);
    if (step != finishingSteps().constEnd()) {
        if (step->finish == Finish::WhiteTransparent) {
            makeWhiteTransparent(*slot);
        } else if (const QImage* mask = picture(QString::fromLatin1(step->mask))) {
            applyMask(*slot, *mask);
        }
        // A masked picture whose mask cannot be had is kept opaque: better a square icon than
        // none, and the step is not retried.
    }
    return slot;
}

QByteArray ResourceStore::helpfile() {
    if (helpLoaded_) return helpText_;
    helpLoaded_ = true;
    if (folder_.isEmpty()) return helpText_;
    QFile file(QDir(folder_).filePath(QStringLiteral("helpfile.txt")));
    if (!file.open(QIODevice::ReadOnly)) return helpText_;
    helpText_ = file.readAll();
    return helpText_;
}

Sound* ResourceStore::ding() {
    if (soundLoaded_) return sound_.get();
    soundLoaded_ = true;
    if (folder_.isEmpty()) return nullptr;
    const QString path = QDir(folder_).filePath(QStringLiteral("ding.wav"));
    if (isWavFile(path)) sound_ = std::make_unique<Sound>(path);
    return sound_.get();
}

// ---------------------------------------------------------------- the application's store

QString applicationResourcesFolder() {
    if (!QCoreApplication::instance()) return {};
    QDir dir(QCoreApplication::applicationDirPath());
    if (dir.path().isEmpty() || !dir.cdUp()) return {};
    return dir.filePath(QStringLiteral("Resources"));
}

ResourceStore& applicationResources() {
    // Before the application object exists the folder cannot be known; such early calls get a
    // store that loads nothing, and the real one is made once it can be.
    if (!QCoreApplication::instance()) {
        static ResourceStore* const nowhere = new ResourceStore(QString());
        return *nowhere;
    }
    // Deliberately never released: pictures handed out stay valid until the process ends.
    static ResourceStore* const store = new ResourceStore(applicationResourcesFolder());
    return *store;
}

#define VARO_PICTURE(name) \
    const QImage* name() { return applicationResources().picture(QStringLiteral(#name)); }

VARO_PICTURE(rightarrowgrey)
VARO_PICTURE(comboboxpopup)
VARO_PICTURE(comboboxpopupdisabled)
VARO_PICTURE(killprocess)

VARO_PICTURE(addparameter)
VARO_PICTURE(addparameterdown)
VARO_PICTURE(subtractparameter)
VARO_PICTURE(subtractparameterdown)
VARO_PICTURE(greenOval)
VARO_PICTURE(redOval)
VARO_PICTURE(logo128)
VARO_PICTURE(greenCheckmark)
VARO_PICTURE(greenUnCheckmark)
VARO_PICTURE(greenCheckmarkdisabled)
VARO_PICTURE(minipopups)
VARO_PICTURE(minipopupswhite)
VARO_PICTURE(flush)
VARO_PICTURE(comboboxpopupgray)
VARO_PICTURE(contentmenubutton)
VARO_PICTURE(customquerymenubutton)
VARO_PICTURE(structuremenubutton1)
VARO_PICTURE(menubuttonUsers)
VARO_PICTURE(relationshipsmenubutton)
VARO_PICTURE(toolbarpopuparrow)
VARO_PICTURE(footerglobal)

VARO_PICTURE(addparametermask)
VARO_PICTURE(ovalMask)
VARO_PICTURE(logo128mask)
VARO_PICTURE(greenCheckmarkmask)
VARO_PICTURE(minipopupsmask)
VARO_PICTURE(flushmask)
VARO_PICTURE(comboboxpopupgraymask)
VARO_PICTURE(contentmenubuttonmask)
VARO_PICTURE(customquerymenubuttonmask)
VARO_PICTURE(structuremenubuttonmask)
VARO_PICTURE(menubuttonusersmask)
VARO_PICTURE(relationshipsmenubuttonmask)
VARO_PICTURE(toolbarpopuparrowmask)
VARO_PICTURE(footerglobalmask)

VARO_PICTURE(refreshdbs)
VARO_PICTURE(refreshdbsdown)
VARO_PICTURE(menudbpopup)
VARO_PICTURE(footerbarbg)
VARO_PICTURE(footerdivider)
VARO_PICTURE(footerpopupbg)
VARO_PICTURE(footerpopupright)
VARO_PICTURE(footerPopupleft)
VARO_PICTURE(slideredgeleft)
VARO_PICTURE(slideredgeright)
VARO_PICTURE(sliderknob)
VARO_PICTURE(dimple)
VARO_PICTURE(headerbackground)
VARO_PICTURE(macpopupleft16)
VARO_PICTURE(macpopuparrow16)
VARO_PICTURE(mixedcheckbox)
VARO_PICTURE(mixedcheckboxdisabled)
VARO_PICTURE(ApertureTabs)
VARO_PICTURE(processes)
VARO_PICTURE(optimize)
VARO_PICTURE(VARIABLES)
VARO_PICTURE(showprivileges)
VARO_PICTURE(cornerrect)
VARO_PICTURE(reservedwords)
VARO_PICTURE(showcreatetable)
VARO_PICTURE(footeraddrecord)
VARO_PICTURE(footerdeleterecord)
VARO_PICTURE(footerduplicate)
VARO_PICTURE(footerrefresh)
VARO_PICTURE(footerresizecolumns)
VARO_PICTURE(footerpassword)
VARO_PICTURE(footeremptytable)
VARO_PICTURE(footersummation)
VARO_PICTURE(footerclipboard)
VARO_PICTURE(footersort)
VARO_PICTURE(footershowallcols)
VARO_PICTURE(footerlimitcols)
VARO_PICTURE(footerredo)
VARO_PICTURE(footerundo)
VARO_PICTURE(footeraverage)
VARO_PICTURE(WINRESIZER)
VARO_PICTURE(reservedwordsdown)
VARO_PICTURE(showcreatetabledown)
VARO_PICTURE(reservedwordsinactive)
VARO_PICTURE(showcreatetableinactive)
VARO_PICTURE(varo16)
VARO_PICTURE(varo16inactive)
VARO_PICTURE(tableicon)
VARO_PICTURE(selectiongradient)
VARO_PICTURE(checkallnew)
VARO_PICTURE(uncheckallnew)
VARO_PICTURE(helpbanner)
VARO_PICTURE(aboutback)

#undef VARO_PICTURE

QByteArray helpfile() { return applicationResources().helpfile(); }

Sound* DING() { return applicationResources().ding(); }

void playDing(bool dontding) {
    if (dontding) return;
    if (Sound* sound = DING()) sound->play();
}

const QCursor* resizerhor() { return nullptr; }
const QCursor* resizervert() { return nullptr; }
const QCursor* hand() { return nullptr; }
const QCursor* handpointer() { return nullptr; }

} // namespace varo
