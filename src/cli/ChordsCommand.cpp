// `cantiloom chords`: the fingerings the program offers for one chord symbol.
#include "cli/CommandLine.h"

#include "chords/ChordFingeringGenerator.h"
#include "chords/GuitarChords.h"
#include "chords/Instruments.h"
#include "language/AppLanguage.h"

namespace {

// Looks for fingerings in up to two steps: the library or the default variants first, then
// generated ones if that gave nothing. Results go to the output stream, messages to the error
// stream.
int RunChords(const TCommandArgs& args) {
    QTextStream& out = *args.Out;
    QTextStream& err = *args.Err;
    if (args.Positional.size() != 1)
        return CommandUsageError(args, Tr("Укажите ровно один аккорд.", "Give exactly one chord."));
    const QString symbol = args.Positional.front();
    const bool useH = args.Has(QStringLiteral("hb"));
    const bool showBass = args.Has(QStringLiteral("bass"));
    const QString instrumentID = args.Value(QStringLiteral("instrument"));
    // A null ID means the option was not given and selects the guitar. An ID that is not found is
    // a usage error here, without the silent fallback of InstrumentOrGuitar.
    const TInstrument* instrument =
        instrumentID.isNull() ? &GuitarInstrument() : FindInstrument(instrumentID);
    if (!instrument)
        return CommandUsageError(args, UnknownInstrumentMessage(instrumentID));

    // The key can be empty; then only --all on the guitar still searches, using the trimmed symbol
    // itself. In the other cases the list stays empty and the message below is printed.
    const QString key = ChordKey(symbol, useH);
    // The guitar test below compares addresses, so it holds only for the very object
    // GuitarInstrument() returns. With another instrument --all is accepted but has no effect.
    QList<TFingering> variants;
    // The library serves the six-string guitar only.
    if (args.Has(QStringLiteral("all")) && instrument == &GuitarInstrument())
        variants = LibraryEntries(key.isEmpty() ? symbol.trimmed() : key);
    else if (!key.isEmpty())
        variants = DefaultVariants(key, *instrument); // as the chooser offers them
    // What every diagram of the chord would show when the library does not know it.
    if (variants.isEmpty() && !key.isEmpty())
        variants = GeneratedVariants(key, *instrument);

    if (variants.isEmpty()) {
        err << Tr("Для аккорда «%1» нет аппликатур.", "No fingerings for the chord \"%1\".")
                   .arg(symbol)
            << '\n';
        // Finding nothing counts as a successful run: the output stays empty and the exit code is
        // 0.
        return ExitOk;
    }
    // One line per fingering with tab-separated columns: ID, fret pattern, description. as_const
    // keeps the loop from detaching the Qt list.
    for (const TFingering& f : std::as_const(variants))
        out << f.ID << '\t' << FretPattern(f) << '\t' << VariantDescription(f, useH, showBass)
            << '\n';
    return ExitOk;
}

// An option that takes a value must be listed here and also in kValueOptions in CommandLine.cpp;
// without the latter, "--instrument ID" would leave ID as a positional argument.
const TCommandRegistration
    kRegistration({QStringLiteral("chords"),
                   {QStringLiteral("hb"), QStringLiteral("bass"), QStringLiteral("all"),
                    QStringLiteral("instrument")},
                   QStringLiteral("chords [--hb] [--bass] [--all] [--instrument ID] CHORD"),
                   40,
                   &RunChords,
                   [] {
                       return Tr("аппликатуры аккорда, лучшие первыми; для аккорда, которого "
                                 "нет в базе, — сгенерированные; для остальных сгенерированные "
                                 "идут после аппликатур из базы",
                                 "the fingerings of a chord, best first; generated ones for a "
                                 "chord the library lacks; for the others, generated ones after "
                                 "the library's");
                   }});

} // namespace
