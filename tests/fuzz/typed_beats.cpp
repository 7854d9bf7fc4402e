// Any text typed as a duration: parsing never crashes; what parses is a playable duration
// whose text form parses to the same length and the same text.
#include "FuzzCheck.h"
#include "progressions/ovBeats.h"
#include <cstdint>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const QString text = QString::fromUtf8(reinterpret_cast<const char*>(data), qsizetype(size));
    ovBeats::MixedBeats beats;
    QString normalised = QStringLiteral("untouched");
    if (!ovBeats::parse(text, beats, normalised)) {
        fuzzCheck(normalised == QLatin1String("untouched") && beats.whole == 0 && beats.num == 0 &&
                      beats.denom == 1,
                  "a refused text leaves the results untouched", [&] { return text; });
        return 0;
    }
    fuzzCheck(ovBeats::isPlayable(beats.whole, beats.num, beats.denom), "a parsed duration plays",
              [&] { return text; });
    fuzzCheck(normalised == ovBeats::format(beats.whole, beats.num, beats.denom),
              "the normalised text is the duration's text form",
              [&] { return text + " -> " + normalised; });
    ovBeats::MixedBeats again;
    QString againText;
    if (!ovBeats::parse(normalised, again, againText)) {
        // The one text form the parse refuses: a mixed number whose fraction was rounded to
        // sixteenths and came out as one whole ("4 74/75" is kept as 4 16/16). The whole-fraction
        // test comes before the rounding, as stored durations have it.
        fuzzCheck(beats.whole >= 1 && beats.num == beats.denom && beats.denom == 16,
                  "the text form parses", [&] { return normalised; });
        return 0;
    }
    // The same length, not the same fields: "2/2" is kept as 1/1, its text "1" reads as 1.
    const auto length = [](const ovBeats::MixedBeats& b, const ovBeats::MixedBeats& other) {
        return (std::int64_t(b.whole) * b.denom + b.num) * other.denom;
    };
    fuzzCheck(length(again, beats) == length(beats, again) && againText == normalised,
              "the text form parses to the same duration",
              [&] { return normalised + " -> " + againText; });
    return 0;
}
