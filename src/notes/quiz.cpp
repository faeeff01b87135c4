/*
 * Turns parenthesised groups in a note's body into form controls and back again. Kivrunadd walks
 * the body from group to group, lets classifyQuizGroup choose between plain text, a text box and a
 * drop-down, and puts the form, the script and the buttons around the result. TAGcut removes the
 * marked quiz blocks first and then rewrites the controls as groups, reading the answers from
 * their name attributes. The two passes depend on each other's output: text added outside a
 * control has to stand between kQuizBegin and kQuizEnd, or it stays in the note after the reverse
 * pass.
 */
#include "notes/quiz.h"

#include <QStringList>

namespace tavlo {

namespace {

const QString kCrLf = QStringLiteral("\r\n");
const QChar kCr = QLatin1Char('\r');

// One line of a fixed text. Blanks at either end are held as a count and a flag instead of inside
// the literal, where they are easy to overlook; fixedText puts them back and adds the CR LF.
struct FixedLine {
    int leading;
    const char16_t *text;
    bool trailingBlank;
};

template <size_t N> QString fixedText(const FixedLine (&lines)[N]) {
    QString out;
    for (const FixedLine &line : lines) {
        out += QString(line.leading, QLatin1Char(' '));
        out += QString::fromUtf16(line.text);
        if (line.trailingBlank)
            out += QLatin1Char(' ');
        out += kCrLf;
    }
    return out;
}

// Starts in the middle of a script: quizScriptOpener and the "var kazu=" line have to come before
// it, and its last two lines close the comment and the element opened there. Kselect puts slashes
// around both the name and the value of a control and looks for the second in the first, so a name
// "cat/dog" accepts "cat" as well as "dog". The loops take the first kazu form elements as the
// questions, which is why the button row has to follow the generated controls.
const FixedLine kCheckingScript[] = {
    {0, u"function Kselect(){", false},
    {0, u"var x=0;//誤答", false},
    {0, u"var x2=0;//誤答フラッグ", false},
    {1, u"for( i=0;i<kazu;i++)", false},
    {1, u"{", true},
    {4, u"x=0;", false},
    {4, u"str=\"/\"+myForm.elements[i].name+\"/\";", false},
    {4, u"str1=\"/\"+myForm.elements[i].value+\"/\";", false},
    {4, u"if (str.indexOf(str1,0)==-1)", false},
    {4, u"{", true},
    {5, u"x++;", false},
    {5, u"x2++;", false},
    {4, u"}", false},
    {2, u"if (x>0)", false},
    {2, u"{", true},
    {2, u"myForm.elements[i].value=\"\";", false},
    {2, u"}", false},
    {2, u"else{", false},
    {2, u"myForm.elements[i].value=myForm.elements[i].value;", false},
    {2, u"}", false},
    {1, u"}", false},
    {2, u"if (x2>0)", false},
    {2, u"{", false},
    {2, u"alert(String(x2)+\" ちがいます。\");", false},
    {2, u"}", false},
    {2, u"else{", false},
    {2, u"location.href = \"#【解答】\"", false},
    {2, u"alert(\"正解です。\");", false},
    {2, u"location.href = \"#top\"", false},
    {2, u"}", false},
    {1, u"}", false},
    {0, u"function Kkotae(){", false},
    {2, u"for( i=0;i<kazu;i++)", false},
    {2, u"{", true},
    {2, u"location.href = \"#【解答】\"", false},
    {2, u"myForm.elements[i].value=myForm.elements[i].name;", false},
    {2, u"}", true},
    {1, u"}", false},
    {0, u"function Khint(){", false},
    {2, u"location.href = \"#【ヒント】\"", false},
    {1, u"}", false},
    {0, u"//-->", true},
    {0, u"</SCRIPT>", false},
};

// These are INPUT elements with names of their own, so they may only be written inside a quiz
// block. Outside one, TAGcut would take them for text boxes and turn them into groups.
const FixedLine kButtonRow[] = {
    {0, u"<CENTER>", false},
    {0, u"<INPUT type=\"reset\" value=\"取消\" style=\"background-color:#EEEEFF;color:#000000\">",
     false},
    {0, u"<INPUT type=\"button\" onclick=Khint() name=\"ヒント\"", false},
    {0, u"value=\"【 ヒ ン ト 】\" style=\"background-color:#EEFFEE;color:#000000\">", false},
    {0, u"<INPUT type=\"button\" onclick=Kkotae() name=\"解答を見る\"", false},
    {0, u"value=\"【解答を見る】\" style=\"background-color:#FFEEEE;color:#000000\">", true},
    {0, u"<INPUT type=\"button\" onclick=Kselect() name=\"決定\"", false},
    {0, u"value=\" ＊＊＊ 判定 ＊＊＊ \" style=\"background-color:#FF0000;color:#FFFFFF\">", false},
    {0, u"</CENTER>", false},
};

// Complete with its own SCRIPT tags, unlike kCheckingScript, so it does not go behind
// quizScriptOpener. Kivrunadd writes it on pages without questions.
const FixedLine kJumpScript[] = {
    {0, u"<SCRIPT language=\"JavaScript\">", true},
    {0, u"<!--", true},
    {0, u"function JumpURL(url)", false},
    {0, u"{", false},
    {2, u"if (url != '')", false},
    {2, u"{", false},
    {3, u"location.href = url;", false},
    {2, u"}", false},
    {0, u"}", false},
    {0, u"//-->", false},
    {0, u"</SCRIPT>", false},
};

// No "(" in the style lines and no "【" anywhere: a page that meets the quiz pass again must not
// see questions or section headings in them.
const FixedLine kPrintSheet[] = {
    {0, u"<STYLE type=\"text/css\">", false},
    {0, u"@media print{", false},
    {0, u".kivrunSpacer br{display:none;}", false},
    {0, u".kivrunAnswers{display:block;page-break-before:always;break-before:page;}", false},
    {0, u"}", false},
    {0, u"</STYLE>", false},
    {0, u"<SCRIPT language=\"JavaScript\">", false},
    {0, u"(function(){", false},
    {0, u"var w=document.createTreeWalker(document.body,NodeFilter.SHOW_COMMENT,null,false);",
     false},
    {0, u"var marks=[];", false},
    {0, u"while(w.nextNode()){if(w.currentNode.data==\"beginKivrun//\")marks.push(w.currentNode);}",
     false},
    {0, u"for(var i=0;i<marks.length;i++){", false},
    {1, u"var n=marks[i].nextSibling,run=[],brs=0;", false},
    {1, u"while(n&&(n.nodeName==\"BR\"||(n.nodeType==3&&!/\\S/.test(n.data)))){", false},
    {2, u"if(n.nodeName==\"BR\")brs++;", false},
    {2, u"run.push(n);n=n.nextSibling;", false},
    {1, u"}", false},
    {1, u"if(brs==0)continue;", false},
    {1, u"var s=document.createElement(\"span\");", false},
    {1, u"s.className=\"kivrunSpacer\";", false},
    {1, u"marks[i].parentNode.insertBefore(s,marks[i].nextSibling);", false},
    {1, u"for(var j=0;j<run.length;j++)s.appendChild(run[j]);", false},
    {1, u"var h=n&&n.nodeType==8?n.nextSibling:null;", false},
    {1, u"if(h&&h.nodeType==3&&h.data.indexOf(\"\\u3010\\u89e3\\u7b54\\u3011\")==0)", false},
    {2, u"s.className+=\" kivrunAnswers\";", false},
    {0, u"}", false},
    {0, u"})();", false},
    {0, u"</SCRIPT>", false},
};

// Tells markup from a plain "<" by the next character: "</P" and "<b" start a tag, while in "3 <
// 5" the blank makes it ordinary text. A "<" at the very end of the text is ordinary too.
bool isTagStart(QStringView text, qsizetype at) {
    if (at + 1 >= text.size())
        return false;
    const QChar c = text.at(at + 1);
    return (c.unicode() < 128 && c.isLetter()) || c == QLatin1Char('/') || c == QLatin1Char('!') ||
           c == QLatin1Char('?');
}

// The end (one past) of the tag, comment or script element starting at `at`; the end of the
// text when it is not closed.
qsizetype skipMarkup(QStringView text, qsizetype at) {
    // The search for the end starts behind the four characters of "<!--", so the dashes of the
    // opening cannot count as part of the closing.
    if (text.mid(at).startsWith(u"<!--")) {
        const qsizetype close = text.indexOf(u"-->", at + 4);
        return close < 0 ? text.size() : close + 3;
    }
    const qsizetype gt = text.indexOf(QLatin1Char('>'), at);
    if (gt < 0)
        return text.size();
    // A script is skipped up to the end of its closing tag, because the parentheses of its calls
    // are not questions. The six characters after "<" are enough to recognise it, and near the end
    // of the text mid() simply returns fewer.
    const QStringView tagName = text.mid(at + 1, 6);
    if (tagName.compare(u"SCRIPT", Qt::CaseInsensitive) == 0) {
        const qsizetype close = text.indexOf(u"</SCRIPT", gt + 1, Qt::CaseInsensitive);
        if (close < 0)
            return text.size();
        const qsizetype closeGt = text.indexOf(QLatin1Char('>'), close);
        return closeGt < 0 ? text.size() : closeGt + 1;
    }
    return gt + 1;
}

// The next "(" at or after `from` that stands in text, not inside a tag, comment or script.
// A picture file name such as "pic(1).jpg" or a call in an attribute is part of the page's
// markup, not a question; turning it into a form control would break the tag.
qsizetype nextGroup(QStringView text, qsizetype from) {
    qsizetype i = from;
    while (i < text.size()) {
        const QChar c = text.at(i);
        if (c == QLatin1Char('('))
            return i;
        if (c == QLatin1Char('<') && isTagStart(text, i)) {
            // skipMarkup returns a position behind `i` in every case, so the loop moves on even at
            // an unclosed tag, where it jumps to the end of the text.
            i = skipMarkup(text, i);
            continue;
        }
        ++i;
    }
    return -1;
}

// The value between the first two double quotes at or after `from`; empty without them.
QString quotedValue(QStringView text, qsizetype from) {
    const qsizetype q1 = text.indexOf(QLatin1Char('"'), from);
    if (q1 < 0)
        return {};
    const qsizetype q2 = text.indexOf(QLatin1Char('"'), q1 + 1);
    if (q2 < 0)
        return {};
    return text.mid(q1 + 1, q2 - q1 - 1).toString();
}

// The tail after the last group: headings "【...】" become jump targets with the button row
// in front of the first one.
QString sectionedTail(const QString &tail) {
    // Fifty line breaks push the section that follows out of sight on screen. The block has its
    // own markers, so TAGcut takes it out and leaves the heading behind it alone.
    const QString block50 = QString::fromUtf16(kQuizBegin) + BAI(QStringLiteral("<BR>"), 50) +
                            QString::fromUtf16(kQuizEnd);
    QString out;
    // The caller must have checked that the tail holds a "【"; the cuts below rely on `open` being
    // a valid position at the start.
    qsizetype open = tail.indexOf(u'【');
    out += tail.left(open);
    out +=
        QString::fromUtf16(kQuizBegin) + kCr + quizButtonRow() + kCr + QString::fromUtf16(kQuizEnd);
    qsizetype cur = open;
    // `cur` marks how far the tail has been copied. For "x【ヒント】y【解答】z" the output is x, the
    // buttons, line breaks, 【ヒント】 with its anchor, y, line breaks, 【解答】 with its anchor, and z.
    // Leaving the loop early loses nothing, because the rest from `cur` on is appended below.
    while (open >= 0) {
        const qsizetype close = tail.indexOf(u'】', open + 1);
        if (close < 0)
            break; // a "【" left open is ordinary text
        out += tail.mid(cur, open - cur);
        const QString heading = tail.mid(open, close - open + 1);
        out += block50 + heading;
        // The anchor's name is the heading including its brackets, which is exactly what the
        // checking script jumps to with "#【解答】" and "#【ヒント】". The heading itself stays outside the
        // markers, as it belongs to the note.
        out += QString::fromUtf16(kQuizBegin) + QStringLiteral("<A name=\"") + heading +
               QStringLiteral("\" href=\"#top\">  戻る▲</A><A>") + QString::fromUtf16(kQuizEnd);
        cur = close + 1;
        open = tail.indexOf(u'【', cur);
    }
    out += tail.mid(cur);
    // The form opened by Kivrunadd ends here, behind all sections. The print sheet comes last so
    // that its script, which runs as soon as it is read, finds the earlier blocks already in the
    // document.
    out += QString::fromUtf16(kQuizBegin) + kCr + BAI(QStringLiteral("<BR>"), 50) + kCr +
           QStringLiteral("</FORM>") + kCr + quizPrintSheet() + QString::fromUtf16(kQuizEnd);
    return out;
}

} // namespace

// Leaves both the SCRIPT element and the comment open; quizCheckingScript closes them.
QString quizScriptOpener() {
    return QStringLiteral("<SCRIPT language=\"JavaScript\">") + kCrLf + QStringLiteral("<!--") +
           kCrLf;
}

QString quizCheckingScript() {
    return fixedText(kCheckingScript);
}
QString quizButtonRow() {
    return fixedText(kButtonRow);
}
QString quizJumpScript() {
    return fixedText(kJumpScript);
}
QString quizPrintSheet() {
    return fixedText(kPrintSheet);
}

QString BAI(const QString &text, int n) {
    return n > 0 ? text.repeated(n) : QString();
}

// The content ends up inside a quoted attribute, so a quote or an angle bracket rules a control
// out. Of the rest, "dog" and "cat/dog" become text boxes, "b|a/b/c" a drop-down, and "a|b" stays
// text because a list needs a "/" as well. Empty content counts as a text box.
QuizGroup classifyQuizGroup(const QString &content) {
    if (content.contains(QLatin1Char('"')) || content.contains(QLatin1Char('<')) ||
        content.contains(QLatin1Char('>')))
        return QuizGroup::Ordinary;
    if (content.contains(QLatin1Char('|')))
        return content.contains(QLatin1Char('/')) ? QuizGroup::DropDown : QuizGroup::Ordinary;
    return QuizGroup::TextBox;
}

// The name carries the answer: the checking script compares against it and TAGcut restores the
// group from it. "dog" gives name="dog" and size="6", three more than its length.
QString quizTextBox(const QString &content) {
    return QStringLiteral("<input type=\"text\" name=\"") + content + QStringLiteral("\" size=\"") +
           QString::number(content.size() + 3) + QStringLiteral("\">");
}

// Needs a "|" in the content, which classifyQuizGroup has ensured. "b|a/b/c" gives the name "b"
// and the options ?, a, b and c. The leading "?" is not one of the choices, and TAGcut skips the
// first option for that reason. Only the first "|" separates; later ones stay in the choices.
QString quizDropDown(const QString &content) {
    const qsizetype bar = content.indexOf(QLatin1Char('|'));
    QString out = QStringLiteral("<SELECT name=\"") + content.left(bar) +
                  QStringLiteral("\"><OPTION value=\"?\">?</OPTION>");
    const QStringList choices = content.mid(bar + 1).split(QLatin1Char('/'));
    for (const QString &choice : choices)
        out += QStringLiteral("<OPTION value=\"") + choice + QStringLiteral("\">") + choice +
               QStringLiteral("</OPTION>");
    out += QStringLiteral("</SELECT>");
    return out;
}

QString Kivrunadd(const QString &text) {
    const qsizetype body = text.indexOf(u"<BODY", 0, Qt::CaseInsensitive);
    const qsizetype bodyEnd = body < 0 ? -1 : text.indexOf(QLatin1Char('>'), body);
    if (bodyEnd < 0)
        return text; // no body tag: nothing to turn into a worksheet
    // The head is copied unscanned, so parentheses in the title or the style block never become
    // questions.
    const QString head = text.left(bodyEnd + 1);
    const QStringView rest = QStringView(text).mid(bodyEnd + 1);
    // Only the body is scanned: controls after "</BODY>" would stand outside the form.
    const qsizetype endBody = rest.indexOf(u"</BODY>", 0, Qt::CaseInsensitive);
    const QStringView area = endBody < 0 ? rest : rest.left(endBody);
    const QStringView trailer = endBody < 0 ? QStringView() : rest.mid(endBody);

    QString scanned;
    int items = 0;
    qsizetype cur = 0;
    // Past the last ")" every "(" is ordinary text; knowing where it is keeps a long run of
    // unclosed "(" from searching the rest of the text again for each of them.
    const qsizetype lastClose = area.lastIndexOf(QLatin1Char(')'));
    for (qsizetype p = nextGroup(area, cur); p >= 0; p = nextGroup(area, cur)) {
        // Each round copies the text before the group, then the group or its replacement, and
        // moves `cur` behind it, so everything in front of `cur` is already in `scanned`.
        scanned += area.mid(cur, p - cur);
        const qsizetype q = p < lastClose ? area.indexOf(QLatin1Char(')'), p + 1) : -1;
        if (q < 0) { // no ")" left: the "(" is ordinary text
            scanned += QLatin1Char('(');
            cur = p + 1;
            continue;
        }
        // A full stop right behind the ")" keeps a group as text, as in a numbered "(1).": with p
        // at 0 and q at 2, four characters are copied and the scan goes on behind the stop.
        if (q + 1 < area.size() && area.at(q + 1) == QLatin1Char('.')) {
            scanned += area.mid(p, q + 2 - p);
            cur = q + 2;
            continue;
        }
        // The group ends at the first ")", so an inner "(" is simply part of the content. A group
        // that reaches across a tag holds angle brackets and is classified as ordinary.
        const QString content = area.mid(p + 1, q - p - 1).toString();
        cur = q + 1;
        switch (classifyQuizGroup(content)) {
        case QuizGroup::Ordinary:
            scanned += QLatin1Char('(') + content + QLatin1Char(')');
            break;
        case QuizGroup::TextBox:
            ++items;
            scanned += quizTextBox(content);
            break;
        case QuizGroup::DropDown:
            ++items;
            scanned += quizDropDown(content);
            break;
        }
    }
    // The tail begins behind the last parenthesis handled, whether it became a question or not.
    // Headings further up are already in `scanned` and get no jump target.
    const QString tail = area.mid(cur).toString();

    // The carriage returns below are written between the markers, not around them, so that they
    // disappear with the block and repeated saving and loading adds no blank lines to the note.
    const QString begin = QString::fromUtf16(kQuizBegin);
    const QString end = QString::fromUtf16(kQuizEnd);
    const QString form = QStringLiteral("<FORM name=\"myForm\">");
    QString out = head;
    // A page without questions gets a quiz block as well, so TAGcut reports hadQuizBlocks for it
    // too.
    if (items == 0) {
        out += begin + kCr + form + kCr + quizJumpScript() + kCr + end;
        out += scanned + tail;
    } else {
        // Three controls give "var kazu=3;//問題数". The carriage return behind it is required: it
        // ends the // comment, which would otherwise swallow the first line of the checking
        // script.
        out += begin + kCr + form + kCr + quizScriptOpener() + QStringLiteral("var kazu=") +
               QString::number(items) + QStringLiteral(";//問題数") + kCr + quizCheckingScript() +
               kCr + end;
        out += scanned;
        if (tail.contains(u'【')) {
            out += sectionedTail(tail);
        } else {
            // Without sections the buttons follow the whole tail, and the form is closed in the
            // same block.
            out += tail + begin + kCr + QStringLiteral("<BR>") + kCr + quizButtonRow() + kCrLf +
                   BAI(QStringLiteral("<BR>"), 50) + QStringLiteral("</FORM>") + kCr + end;
        }
    }
    out += trailer;
    return out;
}

QString TAGcut(const QString &text, bool *hadQuizBlocks) {
    const QString beginMark = QStringLiteral("<!--beginKivrun");
    const QString endMark = QStringLiteral("<!--endKivrun");
    // Kivrunadd never writes controls without a block, so a text without a begin marker is
    // returned as it is, including form controls of its own.
    if (!text.contains(beginMark)) {
        if (hadQuizBlocks)
            *hadQuizBlocks = false;
        return text;
    }
    if (hadQuizBlocks)
        *hadQuizBlocks = true;

    // The blocks have to go before the controls are converted, because the button row inside them
    // consists of named INPUT elements that would otherwise come out as groups.
    QString w = text;
    // Quiz blocks. A begin marker without an end marker loses only its own comment, so the
    // text after it survives.
    for (qsizetype b = w.indexOf(beginMark); b >= 0; b = w.indexOf(beginMark, b)) {
        qsizetype stop;
        const qsizetype e = w.indexOf(endMark, b + beginMark.size());
        const qsizetype nextBegin = w.indexOf(beginMark, b + beginMark.size());
        // An end marker counts only before the next begin marker: pairing a lone begin marker
        // with a later block's end would swallow the note text between them.
        if (e >= 0 && (nextBegin < 0 || e < nextBegin)) {
            // The search skips the "<!--" of the end marker and takes in its "-->". If that is
            // missing, the cut ends at the next ">", or failing that right behind the marker's
            // text.
            const qsizetype close = w.indexOf(u"-->", e + 4);
            const qsizetype gt = w.indexOf(QLatin1Char('>'), e);
            stop = close >= 0 ? close + 3 : (gt >= 0 ? gt + 1 : e + endMark.size());
        } else {
            const qsizetype close = w.indexOf(u"-->", b + 4);
            stop = close >= 0 ? close + 3 : b + beginMark.size();
        }
        // The text behind the block slides to position `b`, so the next search starts there again
        // without skipping anything.
        w.remove(b, stop - b);
    }

    // Text boxes back to "(" + name + ")".
    for (qsizetype i = w.indexOf(u"<INPUT", 0, Qt::CaseInsensitive); i >= 0;
         i = w.indexOf(u"<INPUT", i, Qt::CaseInsensitive)) {
        const qsizetype gt = w.indexOf(QLatin1Char('>'), i);
        if (gt < 0)
            break; // an unclosed tag stays as it is, with everything after it
        // `tag` is a view into `w` and is invalid once `w` changes; the marker is therefore built
        // as a string of its own before the replacement.
        const QStringView tag = QStringView(w).mid(i, gt - i + 1);
        const qsizetype name = tag.indexOf(u"NAME=", 0, Qt::CaseInsensitive);
        const qsizetype q1 = name < 0 ? -1 : tag.indexOf(QLatin1Char('"'), name);
        const qsizetype q2 = q1 < 0 ? -1 : tag.indexOf(QLatin1Char('"'), q1 + 1);
        // A tag without a quoted name cannot be turned back into a group; it is kept and the
        // search goes on behind it.
        if (q2 < 0) {
            i = gt + 1;
            continue;
        }
        // For example, an input named "dog" becomes "(dog)", and the search goes on five
        // characters further.
        const QString marker =
            QLatin1Char('(') + tag.mid(q1 + 1, q2 - q1 - 1).toString() + QLatin1Char(')');
        w.replace(i, gt - i + 1, marker);
        i += marker.size();
    }

    // Drop-downs back to "(" + answer + "|" + choices separated by "/" + ")".
    for (qsizetype s = w.indexOf(u"<SELECT", 0, Qt::CaseInsensitive); s >= 0;
         s = w.indexOf(u"<SELECT", s, Qt::CaseInsensitive)) {
        const qsizetype e = w.indexOf(u"</SELECT>", s, Qt::CaseInsensitive);
        if (e < 0)
            break; // an unfinished list stays as it is, with everything after it
        // The 9 is the length of "</SELECT>". The view therefore always contains a ">", and tagEnd
        // below is a valid position.
        const QStringView list = QStringView(w).mid(s, e + 9 - s);
        const qsizetype tagEnd = list.indexOf(QLatin1Char('>'));
        const QStringView tag = list.left(tagEnd);
        const qsizetype name = tag.indexOf(u"NAME=", 0, Qt::CaseInsensitive);
        const QString answer = name < 0 ? QString() : quotedValue(tag, name);
        QStringList choices;
        bool first = true;
        for (qsizetype o = list.indexOf(u"<OPTION", tagEnd, Qt::CaseInsensitive); o >= 0;
             o = list.indexOf(u"<OPTION", o + 7, Qt::CaseInsensitive)) {
            const qsizetype gt = list.indexOf(QLatin1Char('>'), o);
            if (gt < 0)
                break;
            // An option's text runs to the next "<", so lists without closing OPTION tags are read
            // as well.
            qsizetype lt = list.indexOf(QLatin1Char('<'), gt + 1);
            if (lt < 0)
                lt = list.size();
            // The first option is the "?" that quizDropDown puts in front, not a choice of the
            // note.
            if (!first)
                choices << list.mid(gt + 1, lt - gt - 1).toString();
            first = false;
        }
        // A list named "b" with the options ?, a, b and c comes back as "(b|a/b/c)", the form
        // quizDropDown started from.
        const QString marker = QLatin1Char('(') + answer + QLatin1Char('|') +
                               choices.join(QLatin1Char('/')) + QLatin1Char(')');
        // `list` still points into `w`: its size is read before the text changes, and the view
        // must not be used afterwards.
        w.replace(s, list.size(), marker);
        s += marker.size();
    }
    return w;
}

} // namespace tavlo
