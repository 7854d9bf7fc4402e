/*
 * Tries the named drivers in order, PulseAudio before ALSA when the config names none, and hands
 * back the first output that opens.
 */
#include "AudioOutput.h"

#include "AlsaOutput.h"
#include "PulseOutput.h"

std::unique_ptr<AudioOutput> AudioOutput::open(AudioSource& source, const Config& config,
                                               QString* whyNot) {
    const QStringList drivers =
        config.drivers.isEmpty() ? QStringList{QStringLiteral("pulseaudio"), QStringLiteral("alsa")}
                                 : config.drivers;
    QStringList failures;
    for (const QString& driver : drivers) {
        // Fresh for each driver, so one driver's reason cannot end up beside another's name.
        QString why;
        std::unique_ptr<AudioOutput> output;
        if (driver == QLatin1String("pulseaudio"))
            output = PulseOutput::open(source, config, &why);
        else if (driver == QLatin1String("alsa"))
            output = AlsaOutput::open(source, config, &why);
        else
            why = QStringLiteral("no such output");
        if (output) {
            if (config.log)
                config.log(QStringLiteral("audio output: %1").arg(driver));
            return output;
        }
        // A failure is logged as it happens, even if a later driver then opens; whyNot is written
        // only when all have failed, with the reasons joined by semicolons.
        failures << QStringLiteral("%1: %2").arg(driver, why);
        if (config.log)
            config.log(QStringLiteral("audio output %1 did not open: %2").arg(driver, why));
    }
    if (whyNot)
        *whyNot = failures.join(QStringLiteral("; "));
    return nullptr;
}
