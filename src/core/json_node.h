#pragma once
// An ordered JSON value for the stored text forms.
//
// Qt's JSON keeps object keys sorted and folds 1.0 into the integer 1; the stored formats need both
// the writer's key order and the difference between integer and floating-point numbers (a reader
// that expects a real refuses an integer and the other way round). JsonNode_c keeps both.

#include "core/opt_int64.h"

#include <QList>
#include <QPair>
#include <QString>

class QJsonValue;
class QVariant;

#include <memory>
#include <optional>
#include <stdexcept>
#include <variant>

// Raised by the strict readers when a value has another JSON type than the one expected.
class JsonTypeError_c : public std::runtime_error
{
public:
    explicit JsonTypeError_c(const QString &message);
    QString text() const { return QString::fromUtf8(what()); }
};

class JsonNode_c
{
public:
    enum class Kind { Null, Bool, Int, Double, String, Array, Object };
    using Array = QList<JsonNode_c>;
    using Member = QPair<QString, JsonNode_c>;
    using Object = QList<Member>;

    JsonNode_c() = default;
    JsonNode_c(std::nullptr_t) {}
    JsonNode_c(bool b) : m_v(b) {}
    JsonNode_c(int i) : m_v(qint64(i)) {}
    JsonNode_c(qint64 i) : m_v(i) {}
    JsonNode_c(double d) : m_v(d) {}
    JsonNode_c(const QString &s) : m_v(s) {}
    JsonNode_c(const char16_t *s) : m_v(QString::fromUtf16(s)) {}
    JsonNode_c(Array a) : m_v(std::make_shared<Array>(std::move(a))) {}
    JsonNode_c(Object o) : m_v(std::make_shared<Object>(std::move(o))) {}
    template<typename T>
    JsonNode_c(const std::optional<T> &o)
    {
        if (o)
            *this = JsonNode_c(*o);
    }
    JsonNode_c(const OptInt64_c &o) : JsonNode_c(std::optional<qint64>(o)) {}

    static JsonNode_c object(Object members = {}) { return JsonNode_c(std::move(members)); }
    static JsonNode_c array(Array items = {}) { return JsonNode_c(std::move(items)); }

    Kind kind() const { return Kind(m_v.index()); }
    bool isNull() const { return kind() == Kind::Null; }
    bool isBool() const { return kind() == Kind::Bool; }
    bool isInt() const { return kind() == Kind::Int; }
    bool isDouble() const { return kind() == Kind::Double; }
    bool isString() const { return kind() == Kind::String; }
    bool isArray() const { return kind() == Kind::Array; }
    bool isObject() const { return kind() == Kind::Object; }
    static QString kindName(Kind k);

    bool toBool() const { return isBool() ? std::get<bool>(m_v) : false; }
    qint64 toInt() const { return isInt() ? std::get<qint64>(m_v) : 0; }
    double toDouble() const;
    QString toString() const { return isString() ? std::get<QString>(m_v) : QString(); }
    const Array &toArray() const;
    const Object &toObject() const;

    // Object access (an absent key or a value that is not an object reads as null).
    const JsonNode_c *find(const QString &key) const;
    bool contains(const QString &key) const { return find(key) != nullptr; }
    JsonNode_c value(const QString &key) const;
    // Sets a key: replaces its value in place, or appends it. Turns a non-object into an object.
    void insert(const QString &key, const JsonNode_c &value);
    void append(const JsonNode_c &value);
    int size() const;

    // Strict readers of an object's key: nullopt when the key is absent or null, the value when it
    // has the expected type, else JsonTypeError_c.
    std::optional<qint64> optInt(const QString &key) const;
    std::optional<double> optDouble(const QString &key) const;
    std::optional<QString> optString(const QString &key) const;
    std::optional<bool> optBool(const QString &key) const;

    // Compact JSON text: no blanks, keys in insertion order, reals always with a fraction or an
    // exponent ("1.0"), only the quotation mark, the backslash and control characters escaped.
    QString toJsonText() const;
    // Strict JSON decoding; nullopt with a message in *error on failure.
    static std::optional<JsonNode_c> parse(QStringView text, QString *error = nullptr);
    // Parses and requires an object; throws JsonTypeError_c with the parse error otherwise.
    static JsonNode_c parseObjectOrThrow(QStringView text);
    // A value decoded by Qt's JSON (a server answer's data): whole numbers that fit 2^53 become
    // integers, other numbers reals; object keys in Qt's (sorted) order.
    static JsonNode_c fromQJson(const QJsonValue &value);

    // Appends `s` as a JSON string literal: quotes, backslash and control characters escaped
    // (\b \t \n \f \r, else \u00xx in lower-case hex), lone surrogates escaped as \uXXXX so the
    // result is always valid UTF-16/UTF-8; every other character written as it is.
    static void appendString(QString &out, QStringView s);
    // The plain text of a decoded JSON value: a string as it is; integers in decimal; other
    // numbers in their shortest form; true/false; null as "null"; lists and maps as JSON text.
    static QString variantText(const QVariant &v);

    // The shortest decimal text of a real with at least one fractional digit ("1.0", "0.85",
    // "1e+21", "NaN", "Infinity").
    static QString doubleToText(double d);

    bool operator==(const JsonNode_c &o) const;
    bool operator!=(const JsonNode_c &o) const { return !(*this == o); }

private:
    void writeTo(QString &out) const;
    std::variant<std::monostate, bool, qint64, double, QString, std::shared_ptr<Array>,
                 std::shared_ptr<Object>>
        m_v;
};
