/*
 * Converts between QDateTime and the date text of HTTP headers. Parsing splits the trimmed text at
 * spaces, picks one of three layouts by word count and day name, and turns the words into numbers,
 * a month and a time. These helpers report failure as an empty optional or as month 0, and build()
 * collects them, so one bad part rejects the whole date. Results are in UTC with whole seconds,
 * and names must match in exact case.
 */
#include "playback/proxy/http_date.h"

#include <QStringList>

using namespace Qt::StringLiterals;

namespace {
const char *const kDays[] = {"Mon", "Tue", "Wed", "Thu", "Fri", "Sat", "Sun"};
const char *const kLongDays[] = {"Monday", "Tuesday", "Wednesday", "Thursday", "Friday", "Saturday", "Sunday"};
const char *const kMonths[] = {"Jan", "Feb", "Mar", "Apr", "May", "Jun", "Jul", "Aug", "Sep", "Oct", "Nov", "Dec"};

// Gives 1 to 12, or 0 for an unknown name, which build() takes as a failure.
int monthOf(QStringView name)
{
    for (int i = 0; i < 12; ++i) {
        if (name == QLatin1String(kMonths[i]))
            return i + 1;
    }
    return 0;
}

bool isDayName(QStringView name, bool longForm)
{
    for (int i = 0; i < 7; ++i) {
        if (name == QLatin1String(longForm ? kLongDays[i] : kDays[i]))
            return true;
    }
    return false;
}

// Takes ASCII digits only, so a sign or an empty text fails. The callers allow at most four
// digits, which keeps v far from overflowing.
std::optional<int> number(QStringView text, int minDigits, int maxDigits)
{
    if (text.size() < minDigits || text.size() > maxDigits)
        return std::nullopt;
    int v = 0;
    for (QChar c : text) {
        if (c < u'0' || c > u'9')
            return std::nullopt;
        v = v * 10 + (c.unicode() - u'0');
    }
    return v;
}

// "hh:mm:ss"
std::optional<QTime> timeOf(QStringView text)
{
    const auto parts = text.split(u':');
    if (parts.size() != 3)
        return std::nullopt;
    const auto h = number(parts[0], 2, 2), m = number(parts[1], 2, 2), s = number(parts[2], 2, 2);
    if (!h || !m || !s || *h > 23 || *m > 59 || *s > 60)
        return std::nullopt;
    // A leap second is accepted, but QTime has no second 60, so 23:59:60 becomes 23:59:59.
    return QTime(*h, *m, std::min(*s, 59));
}

std::optional<QDateTime> build(std::optional<int> year, int month, std::optional<int> day, std::optional<QTime> time)
{
    if (!year || !month || !day || !time)
        return std::nullopt;
    const QDate date(*year, month, *day);
    // Catches days the month does not have, such as 30 Feb.
    if (!date.isValid())
        return std::nullopt;
    return QDateTime(date, *time, Qt::UTC);
}
} // namespace

QString HttpDate::format(const QDateTime &time)
{
    const QDateTime utc = time.toUTC();
    const QDate d = utc.date();
    const QTime t = utc.time();
    // dayOfWeek() is 1 for Monday and month() is 1 for January, so both drop by one to index the
    // tables.
    return u"%1, %2 %3 %4 %5:%6:%7 GMT"_s.arg(QLatin1String(kDays[d.dayOfWeek() - 1]))
        .arg(d.day(), 2, 10, QLatin1Char('0'))
        .arg(QLatin1String(kMonths[d.month() - 1]))
        .arg(d.year(), 4, 10, QLatin1Char('0'))
        .arg(t.hour(), 2, 10, QLatin1Char('0'))
        .arg(t.minute(), 2, 10, QLatin1Char('0'))
        .arg(t.second(), 2, 10, QLatin1Char('0'));
}

std::optional<QDateTime> HttpDate::parse(const QString &raw)
{
    const QString text = raw.trimmed();
    if (text.isEmpty() || text.size() > 64)
        return std::nullopt;
    // Skipping empty parts folds the double space that asctime puts before a one-digit day, so
    // that form still has five words.
    const QList<QStringView> words = QStringView(text).split(u' ', Qt::SkipEmptyParts);
    // IMF-fixdate: Sun, 06 Nov 1994 08:49:37 GMT
    if (words.size() == 6 && words[0].endsWith(u',') && isDayName(words[0].chopped(1), false)) {
        if (words[5] != u"GMT"_s)
            return std::nullopt;
        return build(number(words[3], 4, 4), monthOf(words[2]), number(words[1], 2, 2), timeOf(words[4]));
    }
    // RFC 850: Sunday, 06-Nov-94 08:49:37 GMT
    if (words.size() == 4 && words[0].endsWith(u',') && isDayName(words[0].chopped(1), true)) {
        const auto parts = words[1].split(u'-');
        if (parts.size() != 3 || words[3] != u"GMT"_s)
            return std::nullopt;
        auto year = number(parts[2], 2, 2);
        if (year) {
            // Two-digit years more than 50 years ahead belong to the past century.
            const int now = QDate::currentDate().year();
            // In 2030, 94 first becomes 2094, which is past 2080, so it ends as 1994; 75 stays
            // 2075.
            int full = (now / 100) * 100 + *year;
            if (full > now + 50)
                full -= 100;
            year = full;
        }
        return build(year, monthOf(parts[1]), number(parts[0], 2, 2), timeOf(words[2]));
    }
    // asctime: Sun Nov  6 08:49:37 1994
    if (words.size() == 5 && isDayName(words[0], false))
        return build(number(words[4], 4, 4), monthOf(words[1]), number(words[2], 1, 2), timeOf(words[3]));
    return std::nullopt;
}
