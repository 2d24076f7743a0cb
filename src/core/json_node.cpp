#include "core/json_node.h"

#include "core/checked_number.h"

#include <QHash>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QJsonValue>
#include <QVariant>
#include <QLocale>

#include <cmath>

using namespace Qt::StringLiterals;

JsonTypeError_c::JsonTypeError_c(const QString &message) : std::runtime_error(message.toStdString())
{
}

QString JsonNode_c::kindName(Kind k)
{
    switch (k) {
    case Kind::Null: return u"null"_s;
    case Kind::Bool: return u"bool"_s;
    case Kind::Int: return u"int"_s;
    case Kind::Double: return u"double"_s;
    case Kind::String: return u"String"_s;
    case Kind::Array: return u"List"_s;
    case Kind::Object: return u"Map"_s;
    }
    return {};
}

double JsonNode_c::toDouble() const
{
    if (isDouble())
        return std::get<double>(m_v);
    if (isInt())
        return double(std::get<qint64>(m_v));
    return 0;
}

const JsonNode_c::Array &JsonNode_c::toArray() const
{
    static const Array empty;
    return isArray() ? *std::get<std::shared_ptr<Array>>(m_v) : empty;
}

const JsonNode_c::Object &JsonNode_c::toObject() const
{
    static const Object empty;
    return isObject() ? *std::get<std::shared_ptr<Object>>(m_v) : empty;
}

const JsonNode_c *JsonNode_c::find(const QString &key) const
{
    if (!isObject())
        return nullptr;
    for (const Member &m : *std::get<std::shared_ptr<Object>>(m_v))
        if (m.first == key)
            return &m.second;
    return nullptr;
}

JsonNode_c JsonNode_c::value(const QString &key) const
{
    const JsonNode_c *v = find(key);
    return v ? *v : JsonNode_c();
}

void JsonNode_c::insert(const QString &key, const JsonNode_c &value)
{
    if (!isObject()) {
        m_v = std::make_shared<Object>();
    }
    auto &ptr = std::get<std::shared_ptr<Object>>(m_v);
    if (ptr.use_count() > 1)
        ptr = std::make_shared<Object>(*ptr);
    for (Member &m : *ptr) {
        if (m.first == key) {
            m.second = value;
            return;
        }
    }
    ptr->append({key, value});
}

void JsonNode_c::append(const JsonNode_c &value)
{
    if (!isArray())
        m_v = std::make_shared<Array>();
    auto &ptr = std::get<std::shared_ptr<Array>>(m_v);
    if (ptr.use_count() > 1)
        ptr = std::make_shared<Array>(*ptr);
    ptr->append(value);
}

int JsonNode_c::size() const
{
    if (isArray())
        return int(toArray().size());
    if (isObject())
        return int(toObject().size());
    return 0;
}

namespace {
[[noreturn]] void typeFail(const QString &key, JsonNode_c::Kind got, const QString &want)
{
    throw JsonTypeError_c(u"type '"_s + JsonNode_c::kindName(got) + u"' is not a subtype of type '"_s
                          + want + u"?' (key \""_s + key + u"\")"_s);
}
} // namespace

std::optional<qint64> JsonNode_c::optInt(const QString &key) const
{
    const JsonNode_c *v = find(key);
    if (!v || v->isNull())
        return std::nullopt;
    if (!v->isInt())
        typeFail(key, v->kind(), u"int"_s);
    return v->toInt();
}

std::optional<double> JsonNode_c::optDouble(const QString &key) const
{
    const JsonNode_c *v = find(key);
    if (!v || v->isNull())
        return std::nullopt;
    if (!v->isDouble())
        typeFail(key, v->kind(), u"double"_s);
    return v->toDouble();
}

std::optional<QString> JsonNode_c::optString(const QString &key) const
{
    const JsonNode_c *v = find(key);
    if (!v || v->isNull())
        return std::nullopt;
    if (!v->isString())
        typeFail(key, v->kind(), u"String"_s);
    return v->toString();
}

std::optional<bool> JsonNode_c::optBool(const QString &key) const
{
    const JsonNode_c *v = find(key);
    if (!v || v->isNull())
        return std::nullopt;
    if (!v->isBool())
        typeFail(key, v->kind(), u"bool"_s);
    return v->toBool();
}

// ---- writing ----

QString JsonNode_c::doubleToText(double d)
{
    if (std::isnan(d))
        return u"NaN"_s;
    if (std::isinf(d))
        return d > 0 ? u"Infinity"_s : u"-Infinity"_s;
    if (d == 0)
        return std::signbit(d) ? u"-0.0"_s : u"0.0"_s;
    // Shortest round-trip digits, laid out as the number-to-text rule of script engines.
    QString sci = QString::number(d, 'e', QLocale::FloatingPointShortest); // "-1.2345e+02"
    bool neg = sci.startsWith(u'-');
    if (neg)
        sci.remove(0, 1);
    const qsizetype ePos = sci.indexOf(u'e');
    QString mant = sci.left(ePos);
    const int exp = sci.mid(ePos + 1).toInt();
    QString digits = mant;
    digits.remove(u'.');
    const int k = int(digits.size());
    const int n = exp + 1; // position of the decimal point relative to the digits
    QString out;
    if (k <= n && n <= 21) {
        out = digits + QString(n - k, u'0') + u".0"_s;
    } else if (0 < n && n <= 21) {
        out = digits.left(n) + u'.' + digits.mid(n);
    } else if (-6 < n && n <= 0) {
        out = u"0."_s + QString(-n, u'0') + digits;
    } else {
        const int e = n - 1;
        QString m = digits.left(1);
        if (k > 1)
            m += u'.' + digits.mid(1);
        out = m + u'e' + (e >= 0 ? u"+"_s : u"-"_s) + QString::number(std::abs(e));
    }
    return neg ? u'-' + out : out;
}

void JsonNode_c::appendString(QString &out, QStringView s)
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

QString JsonNode_c::variantText(const QVariant &v)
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
        constexpr qint64 limit = SnvCheckedNumber_c::exactLimit - 1;
        if (const auto n = SnvCheckedNumber_c::exactInt(d, -limit, limit))
            return QString::number(*n);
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

void JsonNode_c::writeTo(QString &out) const
{
    switch (kind()) {
    case Kind::Null: out += u"null"_s; break;
    case Kind::Bool: out += toBool() ? u"true"_s : u"false"_s; break;
    case Kind::Int: out += QString::number(toInt()); break;
    case Kind::Double:
        // JSON has no text for NaN and the infinities.
        out += std::isfinite(toDouble()) ? doubleToText(toDouble()) : u"null"_s;
        break;
    case Kind::String: appendString(out, toString()); break;
    case Kind::Array: {
        out += u'[';
        bool first = true;
        for (const JsonNode_c &v : toArray()) {
            if (!first)
                out += u',';
            first = false;
            v.writeTo(out);
        }
        out += u']';
        break;
    }
    case Kind::Object: {
        out += u'{';
        bool first = true;
        for (const Member &m : toObject()) {
            if (!first)
                out += u',';
            first = false;
            appendString(out, m.first);
            out += u':';
            m.second.writeTo(out);
        }
        out += u'}';
        break;
    }
    }
}

QString JsonNode_c::toJsonText() const
{
    QString out;
    writeTo(out);
    return out;
}

bool JsonNode_c::operator==(const JsonNode_c &o) const
{
    if (kind() != o.kind())
        return false;
    switch (kind()) {
    case Kind::Null: return true;
    case Kind::Bool: return toBool() == o.toBool();
    case Kind::Int: return toInt() == o.toInt();
    case Kind::Double: return toDouble() == o.toDouble();
    case Kind::String: return toString() == o.toString();
    case Kind::Array: return toArray() == o.toArray();
    case Kind::Object: return toObject() == o.toObject();
    }
    return false;
}

// ---- parsing ----

namespace {
struct Parser
{
    QStringView s;
    qsizetype i = 0;
    QString err;
    int depth = 0;

    bool fail(const QString &m)
    {
        if (err.isEmpty())
            err = m + u" at offset "_s + QString::number(i);
        return false;
    }
    void ws()
    {
        while (i < s.size()) {
            const char16_t c = s[i].unicode();
            if (c == u' ' || c == u'\t' || c == u'\n' || c == u'\r')
                ++i;
            else
                break;
        }
    }
    bool lit(QStringView w)
    {
        if (s.mid(i).startsWith(w)) {
            i += w.size();
            return true;
        }
        return false;
    }
    bool value(JsonNode_c &out)
    {
        if (++depth > 512)
            return fail(u"Nesting too deep"_s);
        ws();
        if (i >= s.size())
            return fail(u"Unexpected end of input"_s);
        const char16_t c = s[i].unicode();
        bool ok = false;
        if (c == u'{')
            ok = object(out);
        else if (c == u'[')
            ok = array(out);
        else if (c == u'"') {
            QString str;
            ok = string(str);
            if (ok)
                out = JsonNode_c(str);
        } else if (c == u't' && lit(u"true"))
            out = JsonNode_c(true), ok = true;
        else if (c == u'f' && lit(u"false"))
            out = JsonNode_c(false), ok = true;
        else if (c == u'n' && lit(u"null"))
            out = JsonNode_c(), ok = true;
        else if (c == u'-' || (c >= u'0' && c <= u'9'))
            ok = number(out);
        else
            ok = fail(u"Unexpected character"_s);
        --depth;
        return ok;
    }
    bool object(JsonNode_c &out)
    {
        ++i; // {
        JsonNode_c::Object members;
        // Keys are looked up by a scan while the object is small, by an index once it grows.
        constexpr qsizetype scanned = 16;
        QHash<QString, qsizetype> index;
        ws();
        if (i < s.size() && s[i] == u'}') {
            ++i;
            out = JsonNode_c(std::move(members));
            return true;
        }
        while (true) {
            ws();
            if (i >= s.size() || s[i] != u'"')
                return fail(u"Expected a string key"_s);
            QString key;
            if (!string(key))
                return false;
            ws();
            if (i >= s.size() || s[i] != u':')
                return fail(u"Expected ':'"_s);
            ++i;
            JsonNode_c v;
            if (!value(v))
                return false;
            // A repeated key replaces the earlier value in place; the index keeps that linear.
            qsizetype at = -1;
            if (members.size() <= scanned) {
                for (qsizetype k = 0; k < members.size(); ++k)
                    if (members[k].first == key) {
                        at = k;
                        break;
                    }
            } else {
                if (index.isEmpty())
                    for (qsizetype k = 0; k < members.size(); ++k)
                        index.insert(members[k].first, k);
                at = index.value(key, -1);
            }
            if (at >= 0) {
                members[at].second = v;
            } else {
                if (!index.isEmpty())
                    index.insert(key, members.size());
                members.append({key, v});
            }
            ws();
            if (i < s.size() && s[i] == u',') {
                ++i;
                continue;
            }
            if (i < s.size() && s[i] == u'}') {
                ++i;
                out = JsonNode_c(std::move(members));
                return true;
            }
            return fail(u"Expected ',' or '}'"_s);
        }
    }
    bool array(JsonNode_c &out)
    {
        ++i; // [
        JsonNode_c::Array items;
        ws();
        if (i < s.size() && s[i] == u']') {
            ++i;
            out = JsonNode_c(std::move(items));
            return true;
        }
        while (true) {
            JsonNode_c v;
            if (!value(v))
                return false;
            items.append(v);
            ws();
            if (i < s.size() && s[i] == u',') {
                ++i;
                continue;
            }
            if (i < s.size() && s[i] == u']') {
                ++i;
                out = JsonNode_c(std::move(items));
                return true;
            }
            return fail(u"Expected ',' or ']'"_s);
        }
    }
    static int hexVal(char16_t c)
    {
        if (c >= u'0' && c <= u'9')
            return c - u'0';
        if (c >= u'a' && c <= u'f')
            return c - u'a' + 10;
        if (c >= u'A' && c <= u'F')
            return c - u'A' + 10;
        return -1;
    }
    bool string(QString &out)
    {
        ++i; // opening quote
        while (true) {
            if (i >= s.size())
                return fail(u"Unterminated string"_s);
            const char16_t c = s[i].unicode();
            if (c == u'"') {
                ++i;
                return true;
            }
            if (c < 0x20)
                return fail(u"Control character in string"_s);
            if (c != u'\\') {
                // A run of plain characters is taken at once (a string without escapes is one copy).
                const qsizetype from = i;
                while (i < s.size()) {
                    const char16_t d = s[i].unicode();
                    if (d == u'"' || d == u'\\' || d < 0x20)
                        break;
                    ++i;
                }
                if (out.isEmpty() && i < s.size() && s[i] == u'"')
                    out = s.mid(from, i - from).toString();
                else
                    out += s.mid(from, i - from);
                continue;
            }
            ++i;
            if (i >= s.size())
                return fail(u"Unterminated string"_s);
            const char16_t e = s[i].unicode();
            ++i;
            switch (e) {
            case u'"': out += u'"'; break;
            case u'\\': out += u'\\'; break;
            case u'/': out += u'/'; break;
            case u'b': out += u'\b'; break;
            case u'f': out += u'\f'; break;
            case u'n': out += u'\n'; break;
            case u'r': out += u'\r'; break;
            case u't': out += u'\t'; break;
            case u'u': {
                if (i + 4 > s.size())
                    return fail(u"Bad unicode escape"_s);
                int v = 0;
                for (int k = 0; k < 4; ++k) {
                    const int h = hexVal(s[i + k].unicode());
                    if (h < 0)
                        return fail(u"Bad unicode escape"_s);
                    v = v * 16 + h;
                }
                i += 4;
                out += QChar(char16_t(v));
                break;
            }
            default: return fail(u"Bad escape"_s);
            }
        }
    }
    bool number(JsonNode_c &out)
    {
        const qsizetype start = i;
        if (s[i] == u'-')
            ++i;
        auto digit = [&](qsizetype k) { return k < s.size() && s[k] >= u'0' && s[k] <= u'9'; };
        if (!digit(i))
            return fail(u"Bad number"_s);
        if (s[i] == u'0') {
            ++i;
            if (digit(i))
                return fail(u"Leading zero"_s);
        } else {
            while (digit(i))
                ++i;
        }
        bool isReal = false;
        if (i < s.size() && s[i] == u'.') {
            isReal = true;
            ++i;
            if (!digit(i))
                return fail(u"Bad fraction"_s);
            while (digit(i))
                ++i;
        }
        if (i < s.size() && (s[i] == u'e' || s[i] == u'E')) {
            isReal = true;
            ++i;
            if (i < s.size() && (s[i] == u'+' || s[i] == u'-'))
                ++i;
            if (!digit(i))
                return fail(u"Bad exponent"_s);
            while (digit(i))
                ++i;
        }
        const QString text = s.mid(start, i - start).toString();
        if (!isReal) {
            bool ok = false;
            const qint64 v = text.toLongLong(&ok);
            if (ok) {
                out = JsonNode_c(v);
                return true;
            }
        }
        bool ok = false;
        const double d = QLocale::c().toDouble(text, &ok);
        if (!ok && !std::isinf(d))
            return fail(u"Bad number"_s);
        out = JsonNode_c(d);
        return true;
    }
};
} // namespace

std::optional<JsonNode_c> JsonNode_c::parse(QStringView text, QString *error)
{
    Parser p;
    p.s = text;
    JsonNode_c out;
    if (!p.value(out)) {
        if (error)
            *error = u"FormatException: "_s + p.err;
        return std::nullopt;
    }
    p.ws();
    if (p.i != text.size()) {
        if (error)
            *error = u"FormatException: Unexpected character at offset "_s + QString::number(p.i);
        return std::nullopt;
    }
    return out;
}

JsonNode_c JsonNode_c::fromQJson(const QJsonValue &value)
{
    switch (value.type()) {
    case QJsonValue::Bool:
        return JsonNode_c(value.toBool());
    case QJsonValue::Double: {
        const double d = value.toDouble();
        constexpr double limit = 9007199254740992.0; // 2^53
        if (std::isfinite(d) && d == std::trunc(d) && std::fabs(d) <= limit)
            return JsonNode_c(qint64(d));
        return JsonNode_c(d);
    }
    case QJsonValue::String:
        return JsonNode_c(value.toString());
    case QJsonValue::Array: {
        Array items;
        for (const QJsonValue &v : value.toArray())
            items.append(fromQJson(v));
        return JsonNode_c(std::move(items));
    }
    case QJsonValue::Object: {
        Object members;
        const QJsonObject o = value.toObject();
        for (auto it = o.begin(); it != o.end(); ++it)
            members.append(Member(it.key(), fromQJson(it.value())));
        return JsonNode_c(std::move(members));
    }
    default:
        return JsonNode_c();
    }
}

JsonNode_c JsonNode_c::parseObjectOrThrow(QStringView text)
{
    QString err;
    auto v = parse(text, &err);
    if (!v)
        throw JsonTypeError_c(err);
    if (!v->isObject())
        throw JsonTypeError_c(u"type '"_s + kindName(v->kind())
                              + u"' is not a subtype of type 'Map<String, dynamic>'"_s);
    return *v;
}
