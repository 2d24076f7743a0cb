#pragma once
// The argument model of an ffmpeg run: inputs first, then further argument groups.
//
//   FFMpegCommand cmd{{FFMpegInput{{u"-hide_banner"_s, u"-i"_s, path, u"-y"_s}}},
//                     {std::make_shared<CustomArgument>(QStringList{u"-frames:v"_s, u"1"_s, out})}};

#include <QList>
#include <QStringList>

#include <memory>

class CliArguments
{
public:
    virtual ~CliArguments() = default;
    virtual QStringList toArgs() const = 0;
};

// Raw argument texts, in order.
class CustomArgument : public CliArguments
{
public:
    explicit CustomArgument(QStringList args) : args(std::move(args)) {}
    QStringList toArgs() const override { return args; }
    QStringList args;
};

// The argument texts of one input, in order.
struct FFMpegInput
{
    QStringList args;
};

struct FFMpegCommand
{
    QList<FFMpegInput> inputs;
    QList<std::shared_ptr<const CliArguments>> args;

    // Every input's arguments in order, then every further group's.
    QStringList toCli() const
    {
        QStringList out;
        for (const FFMpegInput &in : inputs)
            out << in.args;
        for (const auto &group : args) {
            if (group)
                out << group->toArgs();
        }
        return out;
    }
};
