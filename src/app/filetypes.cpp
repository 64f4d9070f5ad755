/*
 * Keeps document types in global pointers and turns a type name into a file-dialog filter.
 * _Initialize() fills the pointers through declare(), and find() searches them through kAll.
 * dialogFilter() tries the declared types first, then two fixed names, then the MIME database.
 * Before _Initialize() has run, find() returns null and dialogFilter() goes straight to the later
 * steps.
 */
#include "app/filetypes.h"

#include <QMimeDatabase>

namespace varo {

QStringList FileType::extensionList() const {
    QStringList list;
    // Empty parts are dropped and a missing dot is tolerated, so ".csv;txt;" gives "csv" and
    // "txt".
    for (const QString& e : Extensions.split(u';', Qt::SkipEmptyParts))
        list.append(e.startsWith(u'.') ? e.mid(1) : e);
    return list;
}

namespace FileTypes {

std::unique_ptr<FileType> pText;
std::unique_ptr<FileType> pImageJpeg;
std::unique_ptr<FileType> pImagePict;
std::unique_ptr<FileType> pImageTiff;
std::unique_ptr<FileType> pApplicationPdf;
std::unique_ptr<FileType> pImageBmp;
std::unique_ptr<FileType> pTextImport;
std::unique_ptr<FileType> pImagePng;
std::unique_ptr<FileType> pVarofile;

namespace {

void declare(std::unique_ptr<FileType>& global, const char* name, const char* extensions,
             const char* macType, const char* macCreator) {
    // Declaring again destroys the previous object, so a pointer obtained from find() earlier must
    // not be used afterwards.
    global = std::make_unique<FileType>();
    global->Name = QString::fromLatin1(name);
    global->Extensions = QString::fromLatin1(extensions);
    global->MacType = QString::fromLatin1(macType);
    global->MacCreator = QString::fromLatin1(macCreator);
}

// Holds the addresses of the pointers, because the types themselves do not exist until
// _Initialize() runs. A type left out here cannot be found by name, even when declared.
const std::unique_ptr<FileType>* const kAll[] = {&pText,           &pImageJpeg, &pImagePict,
                                                 &pImageTiff,      &pApplicationPdf,
                                                 &pImageBmp,       &pTextImport, &pImagePng,
                                                 &pVarofile};

// What a person reads in the dialog's filter list; the type names themselves are partly MIME
// names, which mean little there.
QString label(const QString& name) {
    static const struct { const char* name; const char* label; } kLabels[] = {
        {"text", "Text"},          {"text/import", "Text"},   {"text/plain", "Text"},
        {"image/jpeg", "JPEG"},    {"image/pict", "PICT"},    {"image/tiff", "TIFF"},
        {"application/pdf", "PDF"}, {"image/bmp", "BMP"},     {"image/png", "PNG"},
        {"application/vnd.ms-excel", "Excel"},
    };
    for (const auto& l : kLabels)
        if (name.compare(QLatin1String(l.name), Qt::CaseInsensitive) == 0)
            return QString::fromLatin1(l.label);
    return name;
}

QString filter(const QString& name, const QStringList& extensions) {
    QStringList patterns;
    for (const QString& e : extensions) patterns.append(QStringLiteral("*.") + e);
    // Both values go in with one arg() call, so a "%" sequence in the label is not taken for a
    // placeholder. The "text" type gives "Text (*.csv *.txt *.tab)".
    return QStringLiteral("%1 (%2)").arg(label(name), patterns.join(u' '));
}

} // namespace

void _Initialize() {
    declare(pText, "text", ".csv;.txt;.tab", "TEXT", "R*ch");
    declare(pImageJpeg, "image/jpeg", ".jfif;.jpe;.jpeg;.jpg", "JPEG", "prvw");
    declare(pImagePict, "image/pict", ".pict;.pic;.pct", "PICT", "ttxt");
    declare(pImageTiff, "image/tiff", ".jfx;.tif;.tiff", "TIFF", "????");
    declare(pApplicationPdf, "application/pdf", ".pdf", "PDF ", "prvw");
    declare(pImageBmp, "image/bmp", ".bmp", "", "");
    declare(pTextImport, "text/import", ".txt;.csv;.tab;.tsv;.mer", "", "");
    declare(pImagePng, "image/png", ".png", "PNGf", "8BIM");
    declare(pVarofile, "Varofile", ".vdf", "", "VARO");
}

const FileType* find(const QString& name) {
    for (const auto* global : kAll)
        if (*global && (*global)->Name.compare(name, Qt::CaseInsensitive) == 0) return global->get();
    return nullptr;
}

QString dialogFilter(const QString& name) {
    if (const FileType* type = find(name)) return filter(type->Name, type->extensionList());
    if (name.compare(u"application/vnd.ms-excel", Qt::CaseInsensitive) == 0)
        return filter(name, {QStringLiteral("xls")});
    if (name.compare(u"text/plain", Qt::CaseInsensitive) == 0)
        return filter(name, {QStringLiteral("txt")});
    const QMimeType mime = QMimeDatabase().mimeTypeForName(name);
    // The database resolves aliases, so the label is looked up under the resolved name. A type
    // without suffixes would give an empty pattern list and therefore falls through.
    if (mime.isValid() && !mime.suffixes().isEmpty()) return filter(mime.name(), mime.suffixes());
    return QStringLiteral("All Files (*)");
}

} // namespace FileTypes
} // namespace varo
