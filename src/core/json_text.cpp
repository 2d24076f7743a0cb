#include "core/json_text.h"

#include <QJsonDocument>
#include <QJsonValue>
#include <QLocale>

#include <cmath>

using namespace Qt::StringLiterals;

void JsonText_c::appendString(QString &out, QStringView s)
{
    static const char16_t hex[] = u"0123456789abcdef";
    out.reserve(out.size() + s.size() + 2);
    out += u'"';
    const auto n = s.size();
    for (qsizetype i = 0; i < n; ++i) {
        const char16_t c = s[i].unicode();
        switch (c) {
        case u'"': out += u"\\\""_s; continue;
        case u'\\': out += u"\\\\"_s; continue;
        case u'\b': out += u"\\b"_s; continue;
        case u'\t': out += u"\\t"_s; continue;
        case u'\n': out += u"\\n"_s; continue;
        case u'\f': out += u"\\f"_s; continue;
        case u'\r': out += u"\\r"_s; continue;
        default: break;
        }
        bool escape = c < 0x20;
        if (QChar::isHighSurrogate(c)) {
            if (i + 1 < n && QChar::isLowSurrogate(s[i + 1].unicode())) {
                out += QChar(c);
                out += s[i + 1];
                ++i;
                continue;
            }
            escape = true;
        } else if (QChar::isLowSurrogate(c)) {
            escape = true;
        }
        if (escape) {
            out += u"\\u"_s;
            out += QChar(hex[(c >> 12) & 0xF]);
            out += QChar(hex[(c >> 8) & 0xF]);
            out += QChar(hex[(c >> 4) & 0xF]);
            out += QChar(hex[c & 0xF]);
        } else {
            out += QChar(c);
        }
    }
    out += u'"';
}

QString JsonText_c::quote(QStringView s)
{
    QString out;
    appendString(out, s);
    return out;
}

QString JsonText_c::variantText(const QVariant &v)
{
    if (!v.isValid() || v.isNull())
        return u"null"_s;
    switch (v.typeId()) {
    case QMetaType::QString:
        return v.toString();
    case QMetaType::Bool:
        return v.toBool() ? u"true"_s : u"false"_s;
    case QMetaType::Int:
    case QMetaType::LongLong:
    case QMetaType::UInt:
    case QMetaType::ULongLong:
        return v.toString();
    case QMetaType::Double:
    case QMetaType::Float: {
        const double d = v.toDouble();
        if (std::isfinite(d) && d == std::trunc(d) && std::fabs(d) < 9.007199254740992e15)
            return QString::number(qint64(d));
        return QString::number(d, 'g', QLocale::FloatingPointShortest);
    }
    case QMetaType::QVariantList:
    case QMetaType::QStringList:
        return QString::fromUtf8(QJsonDocument::fromVariant(v).toJson(QJsonDocument::Compact));
    case QMetaType::QVariantMap:
    case QMetaType::QVariantHash:
        return QString::fromUtf8(QJsonDocument::fromVariant(v).toJson(QJsonDocument::Compact));
    default:
        return v.toString();
    }
}
