#include "notes/note_document.h"

#include "files/text_file.h"
#include "notes/note_styles.h"
#include "notes/quiz.h"
#include "platform/platform.h"

#include <QDir>
#include <QFileInfo>
#include <QImageReader>

namespace tavlo {

namespace {

const QString kCrLf = QStringLiteral("\r\n");
const QString kMarkerMeta = QStringLiteral("<META NAME=\"Kivrun_TEXT\" ");

// Trailing blanks and control characters removed.
QString trimRight(const QString &text) {
    qsizetype n = text.size();
    while (n > 0 && text.at(n - 1).unicode() <= 0x20)
        --n;
    return text.left(n);
}

// A heading's or paragraph's text as the fields show it: the file's own line ends are layout,
// "<BR>" is a line break.
QString brToLines(QString text) {
    text.remove(kCrLf);
    text.replace(QStringLiteral("<BR>"), kCrLf);
    return text;
}

// Every line break (CR LF, or a lone CR or LF) written as "<BR>", so that what was typed on two
// lines comes back on two lines and no stray line end is lost on the next load.
QString linesToBr(const QString &text) {
    QString out;
    out.reserve(text.size());
    for (qsizetype i = 0; i < text.size(); ++i) {
        const QChar c = text.at(i);
        if (c == QLatin1Char('\r')) {
            out += QStringLiteral("<BR>");
            if (i + 1 < text.size() && text.at(i + 1) == QLatin1Char('\n'))
                ++i;
        } else if (c == QLatin1Char('\n')) {
            out += QStringLiteral("<BR>");
        } else {
            out += c;
        }
    }
    return out;
}

QString quotedValue(const QString &text, qsizetype from) {
    const qsizetype q1 = text.indexOf(QLatin1Char('"'), from);
    const qsizetype q2 = q1 < 0 ? -1 : text.indexOf(QLatin1Char('"'), q1 + 1);
    return q2 < 0 ? QString() : text.mid(q1 + 1, q2 - q1 - 1);
}

// Cuts the block from `open` through the end of the first following `close` out of `w`; empty
// (and `w` unchanged) when either marker is missing.
QString cutBlock(QString &w, const QString &open, const QString &close, qsizetype from = 0) {
    const qsizetype i = w.indexOf(open, from);
    if (i < 0)
        return {};
    const qsizetype j = w.indexOf(close, i + open.size());
    if (j < 0)
        return {};
    const QString block = w.mid(i, j + close.size() - i);
    w.remove(i, block.size());
    return block;
}

// Takes the first element opened by `open` out of `n`: its opening tag, its content up to
// `close`, removed through the ">" of the closing tag. An element without a closing tag runs to
// the end. Returns the position where it stood, or -1 when there is none.
qsizetype takeElement(QString &n, const QString &open, const QString &close, QString *tag,
                      QString *content) {
    const qsizetype p = n.indexOf(open);
    if (p < 0)
        return -1;
    const qsizetype g = n.indexOf(QLatin1Char('>'), p);
    if (g < 0)
        return -1;
    *tag = n.mid(p, g + 1 - p);
    const qsizetype c = n.indexOf(close, g + 1);
    qsizetype end = n.size();
    if (c >= 0) {
        *content = n.mid(g + 1, c - g - 1);
        const qsizetype cg = n.indexOf(QLatin1Char('>'), c);
        end = cg < 0 ? n.size() : cg + 1;
    } else {
        *content = n.mid(g + 1);
    }
    n.remove(p, end - p);
    return p;
}

// The end (one past its ">") of the head tag in `head`, or -1 when there is none. The exact
// `<HEAD>` first; a head tag in another case or with attributes after it, so that the marker
// still lands inside the head.
qsizetype headTagEnd(const QString &head) {
    const qsizetype exact = head.indexOf(QStringLiteral("<HEAD>"));
    if (exact >= 0)
        return exact + 6;
    for (qsizetype h = head.indexOf(QStringLiteral("<HEAD"), 0, Qt::CaseInsensitive); h >= 0;
         h = head.indexOf(QStringLiteral("<HEAD"), h + 5, Qt::CaseInsensitive)) {
        if (h + 5 < head.size() &&
            (head.at(h + 5) == QLatin1Char('>') || head.at(h + 5).isSpace())) {
            const qsizetype g = head.indexOf(QLatin1Char('>'), h);
            return g < 0 ? -1 : g + 1;
        }
    }
    return -1;
}

// The whole number after the first `name` attribute ("width=" or "height="), quoted or not;
// -1 when absent or not a whole number.
int attributeNumber(const QString &content, const QString &name) {
    const qsizetype a = content.indexOf(name, 0, Qt::CaseInsensitive);
    if (a < 0)
        return -1;
    qsizetype i = a + name.size();
    if (i < content.size() && content.at(i) == QLatin1Char('"'))
        ++i;
    qsizetype j = i;
    while (j < content.size() && content.at(j) != QLatin1Char('"') &&
           content.at(j) != QLatin1Char('>') && !content.at(j).isSpace())
        ++j;
    bool ok = false;
    const int value = content.mid(i, j - i).toInt(&ok);
    return ok ? value : -1;
}

// The picture `name` (relative, "\" or "/" separated) inside `folder`, matched without regard to
// case as the note's own platform does; the name as it is on disk, or empty when there is no
// such file. Names that leave the folder are not looked up.
QString findInFolder(const QString &folder, const QString &name) {
    QString relative = name;
    relative.replace(QLatin1Char('\\'), QLatin1Char('/'));
    if (folder.isEmpty() || relative.isEmpty() || QDir::isAbsolutePath(relative) ||
        relative.contains(QLatin1Char(':')))
        return {};
    const QStringList parts = relative.split(QLatin1Char('/'), Qt::SkipEmptyParts);
    QDir dir(folder);
    QStringList found;
    for (qsizetype k = 0; k < parts.size(); ++k) {
        const QString &part = parts.at(k);
        if (part == QLatin1String("..") || part == QLatin1String("."))
            return {};
        const bool last = k + 1 == parts.size();
        const QStringList entries =
            dir.entryList(last ? QDir::Files : QDir::Dirs | QDir::NoDotAndDotDot);
        QString match;
        for (const QString &entry : entries) {
            if (entry == part) {
                match = entry;
                break;
            }
            if (match.isEmpty() && entry.compare(part, Qt::CaseInsensitive) == 0)
                match = entry;
        }
        if (match.isEmpty())
            return {};
        found << match;
        if (!last && !dir.cd(match))
            return {};
    }
    return found.join(QLatin1Char('/'));
}

QString noteFolder(const QString &path) {
    return path.isEmpty() ? QString() : QFileInfo(path).absolutePath();
}

// Load step for a picture paragraph: which picture it shows and the size to write.
void locatePicture(NoteDocument &d, const QString &content) {
    const QString name = quotedValue(content, 0).toLower();
    const QString ext = QFileInfo(name).suffix();
    QSize natural;
    if (!ext.isEmpty() && QStringList{"gif", "jpeg", "jpg", "bmp"}.contains(ext)) {
        const QString onDisk = findInFolder(noteFolder(d.loadedPath), name);
        if (!onDisk.isEmpty()) {
            d.Gname = onDisk;
            d.pictureTag = 1;
            natural = QImageReader(noteFolder(d.loadedPath) + QLatin1Char('/') + onDisk).size();
        }
    }
    const int width = attributeNumber(content, QStringLiteral("width="));
    const int height = attributeNumber(content, QStringLiteral("height="));
    const int frameWidth = natural.isValid() ? natural.width() : d.pictureFrameWidth;
    const int frameHeight = natural.isValid() ? natural.height() : d.pictureFrameHeight;
    d.GX = QString::number(width >= 0 ? width : frameWidth);
    d.GY = QString::number(height >= 0 ? height : frameHeight);
    d.GXTag = 1;
}

} // namespace

QString findNoteFile(const QString &folder, const QString &name) {
    return findInFolder(folder, name);
}

QStringList noteLines(const QString &text) {
    return textLines(text);
}

QString newNoteText(const QString &bodyPrefix) {
    const QChar cr = QLatin1Char('\r');
    QStringList lines;
    lines << QStringLiteral("<!DOCTYPE HTML PUBLIC \"-//W3C//DTD HTML 4.01 Transitional//EN\">")
          << QStringLiteral("<HTML>") << QStringLiteral("<HEAD>")
          << QStringLiteral("<META NAME=\"Kivrun_TEXT\">")
          << QStringLiteral(
                 "<META http-equiv=\"Content-Type\" content=\"text/html; charset=UTF-8\">")
          << QStringLiteral("<META http-equiv=\"Content-Style-Type\" content=\"text/css\">")
          << QStringLiteral("<TITLE></TITLE>") + noteStyleBlock(1) + QStringLiteral("</HEAD>")
          << bodyPrefix + QLatin1Char('>') << QStringLiteral("<!--HEDDA_IN-->")
          << QStringLiteral("<!--HEDDA_OUT-->") << QStringLiteral("<!--FOOTER_IN-->")
          << QStringLiteral("<!--FOOTER_OUT-->") << QStringLiteral("</BODY>")
          << QStringLiteral("</HTML>");
    return lines.join(cr);
}

bool readNoteText(const QString &path, QString *text) {
    QString raw;
    const bool ok = readTextFile(path, &raw);
    text->clear();
    for (const QString &line : noteLines(raw))
        *text += line + kCrLf;
    return ok;
}

bool openNote(NoteDocument &doc, const QString &path) {
    bool ok = true;
    if (QFileInfo::exists(path)) {
        ok = readNoteText(path, &doc.sourceText);
    } else {
        // Held like any text in the source memo: one line per line, each ending in CR LF.
        doc.sourceText.clear();
        for (const QString &line : noteLines(newNoteText(doc.BODYS)))
            doc.sourceText += line + kCrLf;
    }
    Edit_LOAD(doc, path);
    return ok;
}

void Edit_LOAD(NoteDocument &d, const QString &path) {
    d.loadedPath = path;
    d.ETAGH1 = QStringLiteral("<H1>");
    d.ETAGH2 = QStringLiteral("<H2>");
    d.ETAGP1 = QStringLiteral("<P>");
    // The picture belongs to the note being loaded, never to the one loaded before.
    d.Gname.clear();
    d.pictureTag = 0;
    d.GXTag = 0;

    QString w = TAGcut(d.sourceText, &d.hadQuizBlocks);

    // The header, note and footer blocks belong to the body: a marker standing in front of the
    // body tag is head text. Taking it as a block would carry a piece of the head into the body
    // on every save, and the note would grow each time it is saved.
    const qsizetype bodyStart = qMax<qsizetype>(0, w.indexOf(QStringLiteral("<BODY")));
    d.HEDDA = cutBlock(w, QStringLiteral("<!--HEDDA_IN-->"), QStringLiteral("<!--HEDDA_OUT-->"),
                       bodyStart);
    d.FOOTER = cutBlock(w, QStringLiteral("<!--FOOTER_IN-->"), QStringLiteral("<!--FOOTER_OUT-->"),
                        bodyStart);
    cutBlock(w, QStringLiteral("<!--STYLE_IN"), QStringLiteral("<!--STYLE_OUT-->"));

    // Note block. Without its closing marker the block runs to "</BODY>" (or the end), so the
    // note's own text is still found.
    QString note;
    const qsizetype noteIn = w.indexOf(QStringLiteral("<!--NOTE_IN"),
                                       qMax<qsizetype>(0, w.indexOf(QStringLiteral("<BODY"))));
    if (noteIn >= 0) {
        const qsizetype markerEnd = w.indexOf(QStringLiteral("-->"), noteIn);
        const qsizetype start = markerEnd < 0 ? w.size() : markerEnd + 3;
        qsizetype stop = w.indexOf(QStringLiteral("<!--NOTE_OUT-->"), start);
        qsizetype cutEnd = stop < 0 ? -1 : stop + 15;
        if (stop < 0) {
            stop = w.indexOf(QStringLiteral("</BODY>"), start);
            if (stop < 0)
                stop = w.size();
            cutEnd = stop;
        }
        note = w.mid(start, stop - start);
        w.remove(noteIn, cutEnd - noteIn);
    }

    // Title.
    QString headText;
    QString title;
    const qsizetype titleAt = w.indexOf(QStringLiteral("<TITLE"), 0, Qt::CaseInsensitive);
    const qsizetype titleGt = titleAt < 0 ? -1 : w.indexOf(QLatin1Char('>'), titleAt);
    if (titleGt >= 0) {
        headText = w.left(titleAt);
        const qsizetype close = w.indexOf(QStringLiteral("</"), titleGt + 1);
        qsizetype cutEnd;
        if (close >= 0) {
            title = w.mid(titleGt + 1, close - titleGt - 1);
            cutEnd = qMin(close + 8, w.size());
        } else {
            const qsizetype lt = w.indexOf(QLatin1Char('<'), titleGt + 1);
            cutEnd = lt < 0 ? w.size() : lt;
            title = w.mid(titleGt + 1, cutEnd - titleGt - 1);
        }
        w.remove(0, cutEnd);
    } else {
        const qsizetype end = headTagEnd(w);
        if (end >= 0) {
            headText = w.left(end);
            w.remove(0, end);
        }
    }
    d.S2 = w;

    // Head and marker.
    const qsizetype headEnd = headTagEnd(headText);
    if (headText.contains(QStringLiteral("Kivrun_TEXT"))) {
        d.S11 = headEnd < 0 ? headText : headText.left(headEnd);
        d.S33 = headEnd < 0 ? QString() : headText.mid(headEnd);
    } else if (headEnd >= 0) {
        d.S11 = headText.left(headEnd) + kMarkerMeta;
        d.S33 = QLatin1Char('>') + headText.mid(headEnd);
    } else {
        d.S11 = headText + QStringLiteral("<HEAD>") + kMarkerMeta;
        d.S33 = QStringLiteral(">");
    }
    d.WAKU = 906;

    // Body tag.
    const qsizetype bodyAt = w.indexOf(QStringLiteral("<BODY"));
    if (bodyAt >= 0) {
        d.S2 = w.left(bodyAt);
        const qsizetype gt = w.indexOf(QLatin1Char('>'), bodyAt);
        const qsizetype tagEnd = gt < 0 ? w.size() : gt + 1;
        const QString tag = w.mid(bodyAt, tagEnd - bodyAt);
        const qsizetype bg = tag.indexOf(QStringLiteral(" bgcolor"));
        if (bg >= 0) {
            d.BODYS = tag.left(bg);
            d.BODYS2 = tag.mid(bg);
            if (gt < 0)
                d.BODYS2 += QLatin1Char('>');
        } else {
            d.BODYS = gt < 0 ? tag : tag.chopped(1);
            d.BODYS2 = QStringLiteral(">");
        }
        d.S2 += tag;
        w.remove(0, tagEnd);
    } else {
        d.BODYS = QStringLiteral("<BODY");
        d.BODYS2 = QStringLiteral(">");
        d.S2.clear();
    }

    // Lead text: text in front of a leading comment that is followed by one paragraph. A note
    // without "</BODY>" keeps all its leftover text as trailer, and the text from "</BODY>" on
    // is the trailer anyway; looking for a lead text there would drop a comment and a paragraph
    // from the trailer on every save.
    d.S3.clear();
    const qsizetype bodyEnd = w.indexOf(QStringLiteral("</BODY>"));
    const qsizetype comment = bodyEnd < 0 ? -1 : w.indexOf(QStringLiteral("<!--"));
    const qsizetype commentEnd = comment < 0 ? -1 : w.indexOf(QStringLiteral("-->"), comment + 4);
    if (commentEnd >= 0) {
        const qsizetype g1 = w.indexOf(QLatin1Char('>'), commentEnd + 3);
        const qsizetype g2 = g1 < 0 ? -1 : w.indexOf(QLatin1Char('>'), g1 + 1);
        if (g1 >= 1 && w.mid(g1 - 1, 2) == QLatin1String("P>") && g2 >= 2 && g2 < bodyEnd &&
            w.mid(g2 - 2, 3) == QLatin1String("/P>")) {
            d.S3 = w.left(comment);
            w.remove(0, g2 + 1);
        }
    }

    // Headings.
    QString tag;
    QString content;
    QString bigHeading;
    QString smallHeading;
    if (takeElement(note, QStringLiteral("<H1"), QStringLiteral("</H1"), &tag, &content) >= 0) {
        d.ETAGH1 = tag;
        bigHeading = brToLines(content);
    }
    const qsizetype h2At =
        takeElement(note, QStringLiteral("<H2"), QStringLiteral("</H2"), &tag, &content);
    if (h2At >= 0) {
        d.ETAGH2 = tag;
        smallHeading = brToLines(content);
        d.S5 = note.left(h2At);
        note.remove(0, h2At);
    } else {
        d.S5.clear();
    }

    // Style: the smallest style number whose marker is present.
    d.style = 0;
    for (int s = kNoteStyleCount; s >= 1; --s) {
        if (d.sourceText.contains(QStringLiteral("<!--STYLE_IN%1-->").arg(s)))
            d.style = s;
    }

    // Framed text.
    d.framedText.clear();
    d.ETAGHYO1.clear();
    d.ETAGHYO1Tag = 0;
    const qsizetype tableAt = note.indexOf(QStringLiteral("<TABLE"));
    if (tableAt >= 0) {
        const qsizetype gt = note.indexOf(QLatin1Char('>'), tableAt);
        const QString opening = note.mid(tableAt, gt < 0 ? -1 : gt + 1 - tableAt);
        const qsizetype align = opening.indexOf(QStringLiteral("align"));
        if (align >= 0)
            d.ETAGHYO1 =
                QStringLiteral("align=\"") + quotedValue(opening, align) + QLatin1Char('"');
        const qsizetype tableClose = note.indexOf(QStringLiteral("</TABLE"), tableAt);
        QString table = note.mid(tableAt, tableClose < 0 ? -1 : tableClose - tableAt);
        table.replace(QStringLiteral("<BR>"), kCrLf);
        const qsizetype td = table.indexOf(QStringLiteral("<TD"));
        const qsizetype tdGt = td < 0 ? -1 : table.indexOf(QLatin1Char('>'), td);
        if (tdGt >= 0) {
            const qsizetype tdClose = table.indexOf(QStringLiteral("</TD"), tdGt + 1);
            d.framedText = table.mid(tdGt + 1, tdClose < 0 ? -1 : tdClose - tdGt - 1);
            if (table.indexOf(QStringLiteral("<TD"), td + 3) >= 0)
                d.ETAGHYO1Tag = 1;
        }
        qsizetype tableEnd = note.size();
        if (tableClose >= 0) {
            const qsizetype closeGt = note.indexOf(QLatin1Char('>'), tableClose);
            tableEnd = closeGt < 0 ? note.size() : closeGt + 1;
        }
        note.remove(tableAt, tableEnd - tableAt);
    }

    // Picture paragraph: the first paragraph when it holds a picture or a link.
    QString pictureTagText;
    QString pictureContent;
    bool textTaken = false;
    if (takeElement(note, QStringLiteral("<P"), QStringLiteral("</P"), &tag, &content) >= 0) {
        content = brToLines(content);
        if (content.contains(QStringLiteral("src="), Qt::CaseInsensitive) ||
            content.contains(QStringLiteral("href="), Qt::CaseInsensitive)) {
            pictureTagText = tag;
            pictureContent = content;
            locatePicture(d, content);
        } else if (!note.contains(QStringLiteral("<P"))) {
            // The only paragraph holds text: it is the text paragraph, not something to drop.
            d.ETAGP1 = tag;
            d.textParagraph = content;
            textTaken = true;
        }
    }
    // Text paragraph.
    if (!textTaken) {
        if (takeElement(note, QStringLiteral("<P"), QStringLiteral("</P"), &tag, &content) >= 0) {
            d.ETAGP1 = tag;
            d.textParagraph = brToLines(content);
        } else {
            d.ETAGP1 = QStringLiteral("<P>");
            d.textParagraph.clear();
        }
    }

    // Trailer.
    const qsizetype endBody = w.indexOf(QStringLiteral("</BODY>"));
    d.S7 = endBody < 0 ? w : w.mid(endBody);

    // Title text and its kept quoted prefix. A lone double quote is ordinary title text.
    d.bikkuri.clear();
    const qsizetype q1 = title.indexOf(QLatin1Char('"'));
    const qsizetype q2 = q1 < 0 ? -1 : title.indexOf(QLatin1Char('"'), q1 + 1);
    if (q2 >= 0) {
        d.bikkuri = title.mid(q1, q2 - q1 + 1);
        title = title.mid(q2 + 1);
    }
    d.S1_2 = title;
    d.title = KToDai(title);

    // Fields.
    d.H1_H1 = bigHeading;
    d.H2_H2 = smallHeading;
    d.bigHeading = bigHeading;
    d.smallHeading = smallHeading;
    d.ETAGSRC1 = pictureTagText;
    d.pictureLink.clear();
    d.pictureLinkText.clear();
    // The link wrapper is split off only when it encloses the content from its very start;
    // anything else stays content as it is.
    const QString linkOpen = QStringLiteral("<A href=\"");
    if (pictureContent.startsWith(linkOpen)) {
        const qsizetype targetEnd = pictureContent.indexOf(QStringLiteral("\">"), linkOpen.size());
        const qsizetype linkClose =
            targetEnd < 0 ? -1 : pictureContent.indexOf(QStringLiteral("</A>"), targetEnd + 2);
        if (linkClose >= 0) {
            d.pictureLink = pictureContent.mid(linkOpen.size(), targetEnd - linkOpen.size());
            pictureContent = pictureContent.mid(targetEnd + 2, linkClose - targetEnd - 2);
            d.pictureLinkText = pictureContent;
        }
    }
    d.pictureContent = pictureContent;
}

void Edit_SAVE(NoteDocument &d) {
    // Picture check.
    const QString folder = noteFolder(d.loadedPath);
    if (d.Gname.isEmpty() || folder.isEmpty() ||
        !QFileInfo(folder + QLatin1Char('/') + d.Gname).isFile()) {
        d.ETAGSRC1.clear();
        d.pictureContent.clear();
        d.Gname.clear();
    } else if (d.pictureTag >= 1) {
        d.pictureContent =
            CHIKAN(d.pictureContent, QStringLiteral("width=\"") + d.GX + QLatin1Char('"'));
        d.pictureContent =
            CHIKAN(d.pictureContent, QStringLiteral("height=\"") + d.GY + QLatin1Char('"'));
    } else {
        d.pictureContent = CHIKAN(d.pictureContent, QStringLiteral("width=\"\""));
        d.pictureContent = CHIKAN(d.pictureContent, QStringLiteral("height=\"\""));
    }

    // Title.
    d.S1_2_2 = d.bikkuri;
    if (!d.title.isEmpty())
        d.S1_2_2 += DaiToK(trimRight(d.title));
    d.S1_2 = QStringLiteral("<TITLE>") + d.S1_2_2 + QStringLiteral("</TITLE>");

    // Headings.
    d.H1_H1 = d.bigHeading.isEmpty()
                  ? QString()
                  : linesToBr(d.ETAGH1) + linesToBr(d.bigHeading) + QStringLiteral("</H1>");
    d.H2_H2 = d.smallHeading.isEmpty()
                  ? QString()
                  : linesToBr(d.ETAGH2) + linesToBr(d.smallHeading) + QStringLiteral("</H2>");

    // Picture paragraph. The link wrapper goes into what is written only; pictureContent keeps
    // the content, so saving twice without a load in between writes one wrapper, not two.
    const QString linkOpen = QStringLiteral("<A href=\"");
    QString pictureOpen = QStringLiteral("<P>");
    QString pictureContent;
    if (d.pictureContent.isEmpty()) {
        if (!d.pictureLink.isEmpty()) {
            if (d.pictureLinkText.isEmpty())
                d.pictureLinkText = d.pictureLink;
            pictureContent = linkOpen + d.pictureLink + QStringLiteral("\">") + d.pictureLinkText +
                             QStringLiteral("</A>");
        }
    } else {
        pictureContent = d.pictureLink.isEmpty()
                             ? d.pictureContent
                             : linkOpen + d.pictureLink + QStringLiteral("\">") + d.pictureContent +
                                   QStringLiteral("</A>");
        if (!d.ETAGSRC1.isEmpty())
            pictureOpen = d.ETAGSRC1;
    }

    // Framed text.
    d.pieces[0].clear();
    d.pieces[1].clear();
    if (!d.framedText.isEmpty()) {
        const bool centred = d.ETAGHYO1.contains(QStringLiteral("center"), Qt::CaseInsensitive);
        const bool right = d.ETAGHYO1.contains(QStringLiteral("right"), Qt::CaseInsensitive);
        const QString tableAlign = centred || right ? d.ETAGHYO1 : QString();
        const QString cellAlign = centred ? d.ETAGHYO1 : QString();
        d.pieces[0] = QStringLiteral("<TABLE border=\"1\" ") + tableAlign +
                      QStringLiteral("><TBODY>") + kCrLf + QStringLiteral("<TR>") + kCrLf +
                      QStringLiteral("<TD colspan=\"8\" ") + cellAlign + QLatin1Char('>') +
                      linesToBr(d.framedText) + QStringLiteral("</TD></TR>") + kCrLf;
        d.pieces[1] = QStringLiteral("</TBODY></TABLE>") + kCrLf;
    }
    d.pieces[2] = pictureOpen;
    d.pieces[3] = linesToBr(pictureContent);
    d.pieces[4] = QStringLiteral("</P>");

    // Text paragraph.
    if (d.ETAGP1.isEmpty())
        d.ETAGP1 = QStringLiteral("<P>");
    d.pieces[5] = d.ETAGP1;
    d.pieces[6] = linesToBr(d.textParagraph);
    d.pieces[7] = QStringLiteral("</P>");
    d.P_P.clear();
    for (const QString &piece : d.pieces)
        d.P_P += piece;

    // Style block and body tag tail.
    const QString styleBlock = noteStyleBlock(d.style);
    if (!styleBlock.isEmpty())
        d.BODYS2 = noteStyleBodyTail(d.style);

    const QString joined = d.S11 + d.S33 + d.S1_2 + styleBlock + d.BODYS + d.BODYS2 + d.S3 +
                           d.HEDDA + QStringLiteral("<!--NOTE_IN-->") + d.H1_H1 + d.S5 + d.H2_H2 +
                           d.P_P + QStringLiteral("<!--NOTE_OUT-->") + d.FOOTER + d.S7;
    d.sourceText = Kivrunadd(joined);
}

bool MEMO_SAVE(NoteDocument &doc, const QString &path, QString *reason) {
    Edit_SAVE(doc);
    return writeTextLines(path, noteLines(doc.sourceText), reason);
}

QString CHIKAN(const QString &text, const QString &setting) {
    const qsizetype gt = text.indexOf(QLatin1Char('>'));
    if (gt < 0)
        return {};
    if (setting.isEmpty()) {
        QString head = text.left(gt);
        const qsizetype align = head.indexOf(QStringLiteral("align="), 0, Qt::CaseInsensitive);
        if (align >= 0)
            head.truncate(align);
        return trimRight(head) + text.mid(gt);
    }
    const qsizetype eq = setting.indexOf(QLatin1Char('='));
    const QString name = eq < 0 ? setting : setting.left(eq + 1);
    const bool removing = eq >= 0 && setting.mid(eq + 1) == QLatin1String("\"\"");
    const qsizetype at = text.indexOf(name);
    if (at >= 0) {
        const qsizetype value = at + name.size();
        qsizetype after = -1;
        if (value < text.size() && text.at(value) == QLatin1Char('"')) {
            const qsizetype close = text.indexOf(QLatin1Char('"'), value + 1);
            if (close >= 0)
                after = close + 1;
        }
        if (after < 0) { // an unquoted (or unclosed) value ends at a blank or the tag's end
            after = value;
            while (after < text.size() && text.at(after) != QLatin1Char('>') &&
                   !text.at(after).isSpace())
                ++after;
        }
        return text.left(at) + (removing ? QString() : setting) + text.mid(after);
    }
    if (removing)
        return text.left(gt) + QLatin1Char(' ') + text.mid(gt);
    return trimRight(text.left(gt)) + QLatin1Char(' ') + setting + text.mid(gt);
}

QString SrcCut(const QString &text) {
    const qsizetype src = text.indexOf(QStringLiteral("src="), 0, Qt::CaseInsensitive);
    return src < 0 ? QString() : quotedValue(text, src);
}

QString KToDai(const QString &text) {
    QString out = text;
    out.replace(QStringLiteral("&lt;"), QStringLiteral("<"));
    out.replace(QStringLiteral("&gt;"), QStringLiteral(">"));
    return out;
}

QString DaiToK(const QString &text) {
    QString out = text;
    out.replace(QLatin1Char('<'), QStringLiteral("&lt;"));
    out.replace(QLatin1Char('>'), QStringLiteral("&gt;"));
    return out;
}

bool gomi(Files &files, const QString &path) {
    return files.moveToTrash(path);
}

} // namespace tavlo
