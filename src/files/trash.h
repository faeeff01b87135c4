#pragma once
// Moving a deleted file where it can be had back: the desktop's trash, or, where there is none,
// a hidden folder at the top of the lesson folder that the desk and the outline pass over.

#include <QString>

namespace tavlo {

// The hidden folder at the top of a lesson folder that takes deleted files when the desktop has
// no trash for them.
inline constexpr char kLessonTrashFolder[] = ".tavlo-trash";

struct TrashedFile {
    enum class Place { Nowhere, DesktopTrash, LessonTrash };
    Place place = Place::Nowhere;
    QString original; // where the file was
    QString trashed;  // where it is now
    QString error;    // why it could not be moved (Nowhere)
    bool moved() const { return place != Place::Nowhere; }
};

// Moves `path` into the desktop's trash; where that fails, into the lesson trash under
// `lessonTop` (ends with "/"), keeping the file's place below the top. The file stays where
// it was when both fail.
TrashedFile moveToTrash(const QString &path, const QString &lessonTop);

// Puts a trashed file back where it was. Fails, with the reason in `error`, when it is no longer
// in the trash or a file has since taken its old place.
bool restoreFromTrash(const TrashedFile &file, QString *error);

} // namespace tavlo
