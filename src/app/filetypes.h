#pragma once
// The document types the open and save dialogs and the drop targets name. Each is a name, its
// extensions (each with its dot, joined by ";") and the classic four-character type and creator
// codes, kept for what other programs may look for.
#include <QString>
#include <QStringList>

#include <memory>

namespace varo {

struct FileType {
    QString Name;
    QString Extensions;
    QString MacType;
    QString MacCreator;

    // The extensions without their dots, in declared order ("csv", "txt", "tab").
    QStringList extensionList() const;
};

namespace FileTypes {

extern std::unique_ptr<FileType> pText;
extern std::unique_ptr<FileType> pImageJpeg;
extern std::unique_ptr<FileType> pImagePict;
extern std::unique_ptr<FileType> pImageTiff;
extern std::unique_ptr<FileType> pApplicationPdf;
extern std::unique_ptr<FileType> pImageBmp;
extern std::unique_ptr<FileType> pTextImport;
extern std::unique_ptr<FileType> pImagePng;
extern std::unique_ptr<FileType> pVarofile;

// Declares the nine types; called once at start-up, before any dialog can ask for one.
void _Initialize();

// The declared type of this name, compared without regard to case ("TEXT" is the "text" type);
// null when none is declared under it or the types are not declared yet.
const FileType* find(const QString& name);

// A file-dialog filter for the type of this name, such as "Varofile (*.vdf)". Names that are
// not declared but that commands use get their usual extensions ("application/vnd.ms-excel":
// "Excel (*.xls)", "text/plain": "Text (*.txt)"); any other name gets the extensions the
// system's MIME database knows for it, and failing that "All Files (*)".
QString dialogFilter(const QString& name);

} // namespace FileTypes
} // namespace varo
