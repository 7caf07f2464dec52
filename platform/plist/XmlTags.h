#pragma once

#include <QByteArray>
#include <QByteArrayView>

#include <functional>

namespace corvana {

// The tags of XML text in their order, found without parsing it: comments, CDATA sections,
// processing instructions and declarations are passed over, and a tag without its '>' ends the
// text. Stateless.
class XmlTags
{
public:
    struct Tag
    {
        qsizetype start; // at its '<'
        qsizetype end;   // past its '>'
        QByteArrayView name;
        bool closing; // </name>
        bool empty;   // <name/>
    };

    static void visit(const QByteArray& text, const std::function<void(const Tag&)>& each);
};

} // namespace corvana
