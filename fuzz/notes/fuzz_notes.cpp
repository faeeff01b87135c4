// Arbitrary text through the note model and both quiz passes. Besides crashes and hangs (the
// fuzzer's own -timeout), it checks that text around malformed leftovers survives, that the
// quiz pass is undone exactly by its reverse, and that a loaded note settles after one save.
//
//   build-fuzz/fuzz/notes/fuzz_notes -max_total_time=60 -timeout=5 corpus/

#include "notes/note_document.h"
#include "notes/quiz.h"

#include <QList>

#include <cstdio>
#include <cstdlib>

using namespace tavlo;

namespace {

void check(bool ok, const char *what, const QString &text) {
    if (ok)
        return;
    std::fprintf(stderr, "fuzz_notes: %s\ninput: %s\n", what, text.toUtf8().constData());
    std::abort();
}

QString loadAndSave(const QString &text) {
    NoteDocument doc;
    doc.sourceText = text;
    Edit_LOAD(doc, QString()); // no folder: no picture lookups on disk
    Edit_SAVE(doc);
    return doc.sourceText;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size) {
    const QString t = QString::fromUtf8(reinterpret_cast<const char *>(data), qsizetype(size));
    const QString front = QStringLiteral("\u2603前");
    const QString back = QStringLiteral("\u2603後");

    // The reverse pass never loses what stands before or after a leftover.
    const QString cut = TAGcut(front + t + back);
    check(cut.startsWith(front) && cut.endsWith(back), "reverse pass lost text", t);

    // The quiz pass keeps the text and is undone by the reverse pass.
    const QString page = QStringLiteral("<HTML><BODY>") + t + back + QStringLiteral("</BODY>");
    const QString quiz = Kivrunadd(page);
    check(quiz.startsWith(QStringLiteral("<HTML><BODY><!--beginKivrun//-->")),
          "quiz block not after the body tag", t);
    check(quiz.contains(back), "quiz pass lost text", t);
    const bool foreign = t.contains(QStringLiteral("<!--beginKivrun")) ||
                         t.contains(QStringLiteral("<!--endKivrun")) ||
                         t.contains(QStringLiteral("<input"), Qt::CaseInsensitive) ||
                         t.contains(QStringLiteral("<select"), Qt::CaseInsensitive);
    if (!foreign)
        check(TAGcut(quiz) == page, "reverse pass did not undo the quiz pass", t);

    // The note model: a saved note is a note, and saving it again and again does not make it
    // grow without end. Notes the system made settle after one save (the unit tests hold
    // that). A malformed note may change for a number of saves: it loses a little each time
    // (a paragraph or a note block left open runs to the end, and one table is taken out of it
    // on each load), or once gains the frame of a table or an empty paragraph. Quiz markup is
    // left out of the sizes: it may appear once a moved piece of markup no longer hides a
    // marker. A note still changing after many saves must at least no longer grow.
    QString note = loadAndSave(t);
    check(note.contains(QStringLiteral("Kivrun_TEXT")), "saved note without marker", t);
    QList<qsizetype> sizes;
    for (int round = 0; round < 32; ++round) {
        const QString next = loadAndSave(note);
        if (next == note)
            return 0;
        note = next;
        sizes << TAGcut(note).size();
    }
    for (qsizetype k = sizes.size() - 8; k < sizes.size(); ++k)
        check(sizes.at(k) <= sizes.at(k - 1), "note grows with every save", t);
    return 0;
}
