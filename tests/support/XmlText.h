#pragma once
// An XML document read with QtCore's reader, for tests of written drawings and pages: whether
// it is well-formed, its text, how often each element stands in it, and the values of one
// attribute.
#include <QXmlStreamReader>

#include <map>
#include <string>
#include <vector>

struct XmlText {
    std::string text;  // every text of the document, a line each
    std::string error; // empty when well-formed
    std::map<std::string, int> elements;
    std::vector<std::string> ids; // the id attributes, in document order
};

inline XmlText ReadXml(const std::string& doc)
{
    XmlText x;
    QXmlStreamReader r(QByteArray::fromStdString(doc));
    while (!r.atEnd()) {
        r.readNext();
        if (r.isStartElement()) {
            ++x.elements[r.name().toString().toStdString()];
            if (r.attributes().hasAttribute("id"))
                x.ids.push_back(r.attributes().value("id").toString().toStdString());
        }
        if (r.isCharacters() && !r.isWhitespace())
            x.text += r.text().toString().toStdString() + "\n";
    }
    if (r.hasError())
        x.error = r.errorString().toStdString() + " at line " + std::to_string(r.lineNumber());
    return x;
}
