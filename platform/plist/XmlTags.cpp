#include "platform/plist/XmlTags.h"

#include <cstring>

namespace corvana {

namespace {

// Where what starts at `at` ends, past `end`; the text's end when it never does.
qsizetype skipPast(const QByteArray& text, qsizetype at, const char* end)
{
    const qsizetype found = text.indexOf(end, at);
    return found < 0 ? text.size() : found + qsizetype(std::strlen(end));
}

// Where the markup at `at` that is no tag ends; -1 for a tag.
qsizetype pastNonTag(const QByteArray& text, qsizetype at)
{
    const QByteArrayView rest = QByteArrayView(text).sliced(at);
    if (rest.startsWith("<!--"))
        return skipPast(text, at + 4, "-->");
    if (rest.startsWith("<![CDATA["))
        return skipPast(text, at + 9, "]]>");
    if (rest.startsWith("<?"))
        return skipPast(text, at + 2, "?>");
    if (rest.startsWith("<!"))
        return skipPast(text, at + 2, ">");
    return -1;
}

QByteArrayView nameIn(QByteArrayView tag)
{
    qsizetype length = 0;
    while (length < tag.size() && !std::strchr(" \t\r\n/>", tag[length]))
        ++length;
    return tag.first(length);
}

} // namespace

void XmlTags::visit(const QByteArray& text, const std::function<void(const Tag&)>& each)
{
    qsizetype i = 0;
    while ((i = text.indexOf('<', i)) >= 0) {
        if (const qsizetype past = pastNonTag(text, i); past >= 0) {
            i = past;
            continue;
        }
        const qsizetype close = text.indexOf('>', i + 1);
        if (close < 0)
            return;
        const bool closing = text[i + 1] == '/';
        const QByteArrayView inside = QByteArrayView(text).sliced(i + (closing ? 2 : 1));
        each({i, close + 1, nameIn(inside), closing, !closing && text[close - 1] == '/'});
        i = close + 1;
    }
}

} // namespace corvana
