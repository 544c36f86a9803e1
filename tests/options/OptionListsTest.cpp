// The options window's lists of choices: each list's entries in their order, in the language
// of the texts, filled once however often the load runs; the font list sorted, the metronome
// sounds at their full width.
#include <gtest/gtest.h>

#include <QComboBox>
#include <QFontDatabase>
#include <QStringList>
#include <algorithm>

#include "OptionsWindow.h"
#include "app/App.h"
#include "app/ConstLang.h"
#include "app/Settings.h"
#include "options/OpzioniW.h"

namespace {

// One list by its object name, with the entries it must show in each language. A name with a
// number in brackets, such as ComboMelody(1), is one of several numbered lists.
struct ListCase {
  const char* list;
  QStringList english;
  // Lists of plain numbers, units or language names read the same in both languages and leave this
  // empty, so that the English entries are expected under Italian too.
  QStringList italian;  // empty: the same as the English
};

// The table is built on the first call and then shared, so the reference stays valid for the rest
// of the run. Entries are compared by text and position, so rewording, adding or moving one in the
// window needs the same change here. The order need not be ascending: ComboTko runs from 80 % down
// to 0 %. Lists whose entries are not spelled out here, such as the themes and the metronome
// sounds, are checked by their count in the test itself.
const std::vector<ListCase>& ListCases() {
  // clang-format off
  static const std::vector<ListCase> cases = {
      {"ComboListOrder", {"ID", "TITLE", "INTERPRETER", "AUTHOR"}, {}},
      {"ComboWait", {"0", "250", "500", "1000", "2000", "3000", "4000", "5000", "9999"}, {}},
      {"ComboSysSleep", {"0", "1", "2", "3", "5", "10", "15", "20", "25", "30", "50", "75", "100", "150", "200", "300", "500"}, {}},
      {"ComboCellHeight", {"6 Pt.", "7 Pt.", "8 Pt.", "9 Pt.", "10 Pt.", "12 Pt.", "14 Pt.", "16 Pt.", "18 Pt.", "20 Pt.", "24 Pt.", "28 Pt."}, {}},
      {"ComboLanguage", {"English", "Italiano", "Deutsch", "Français", "Español"}, {}},
      {"ComboBarSize", {"10 Pt.", "12 Pt.", "14 Pt.", "18 Pt.", "22 Pt.", "28 Pt.", "36 Pt.", "48 Pt."}, {}},
      {"ComboChordBarCells", {"3 Cells", "4 Cells", "5 Cells", "6 Cells", "7 Cells", "8 Cells"}, {}},
      {"ComboInitMet", {"0", "1", "2", "3", "4"}, {}},
      {"ComboWaitPrimaNota", {"0", "1", "2", "5", "10", "15", "20", "25", "50", "100", "150", "200", "300", "500"}, {}},
      {"ComboExtraDim", {"25 %", "30 %", "40 %", "50 %", "60 %", "75 %", "100 %"}, {}},
      {"ComboTko", {"80 %", "70 %", "60 %", "50 %", "40 %", "30 %", "25 %", "20 %", "15 %", "10 %", "5 %", "2 %", "0 %"}, {}},
      {"ComboIgnoreTrack", {"<off>", "1", "2", "3", "4", "5", "6", "7", "8", "9", "10", "11", "12", "13", "14", "15", "16"}, {}},
      {"ComboSlistCol", {"1 Col.", "2 Cols.", "3 Cols.", "4 Cols.", "5 Cols.", "6 Cols.", "7 Cols.", "8 Cols.", "9 Cols.", "10 Cols.", "11 Cols.", "12 Cols."}, {}},
      {"ComboRowList", {"2 Rows", "3 Rows", "4 Rows", "5 Rows", "6 Rows", "7 Rows", "8 Rows", "9 Rows", "10 Rows"},
       {"2 Righe", "3 Righe", "4 Righe", "5 Righe", "6 Righe", "7 Righe", "8 Righe", "9 Righe", "10 Righe"}},
      {"ComboMaxCarCell", {"8 Chars", "10 Chars", "12 Chars", "16 Chars", "24 Chars", "32 Chars", "40 Chars", "48 Chars", "64 Chars"},
       {"8 Caratteri", "10 Caratteri", "12 Caratteri", "16 Caratteri", "24 Caratteri", "32 Caratteri", "40 Caratteri", "48 Caratteri", "64 Caratteri"}},
      {"ComboKar", {"Lyravox Classic", "Modern Style - 4 lines", "Reading Mode - 2 pages", "Lectern Mode 6 Lines", "No Karaoke"},
       {"Lyravox Classic", "Stile moderno - 4 righe", "Modalità lettura - 2 pagine", "Modalità leggio 6 righe", "Nessun karaoke"}},
      {"ComboKar2", {"No effects", "With Shadow", "Outlined Text"},
       {"Nessun effetto", "Con ombra", "Testo contornato"}},
      {"ComboSlistWidth", {"Extra Small", "Very Small", "Narrow", "Medium", "Wide", "Very large", "XXL Largo"},
       {"Extra piccolo", "Molto piccolo", "Stretta", "Media", "Larga", "Molto grande", "XXL Largo"}},
      {"ComboSpacebar", {"Play / Pause", "Pausae / Restart", "Open / Hide SongList"},
       {"Play / Pausa", "Pausa / Riprendi", "Aprire / Nascondere la lista brani"}},
      {"ComboSysExMode", {"Sysex only to the Main Device", "Sysex to All Devices"},
       {"Sysex solo al dispositivo principale", "Sysex a tutti i dispositivi"}},
      {"ComboMedia", {"Lyrics BELOW the associated video", "Lyrics OVER the associated video"},
       {"Testo SOTTO il video associato", "Testo SOPRA il video associato"}},
      {"ComboTipoRic", {"Search the first letter", "SMART Search from the beginning", "SMART Search in the entire name"},
       {"Cerca la prima lettera", "Ricerca SMART dall'inizio", "Ricerca SMART nell'intero nome"}},
      {"ComboMelody(0)", {"Melody bar on bottom", "Melody bar on top"},
       {"Barra melodia in basso", "Barra melodia in alto"}},
      {"ComboMelody(1)", {"Vertical Melody signs", "Horizontal Melody signs", "Horizontal Melody signs with Steps"},
       {"Segni melodia verticali", "Segni melodia orizzontali", "Segni melodia orizzontali a gradini"}},
      {"ComboMelody(2)", {"Melody Bar on Main Screen", "Melody Bar on Secondary Screen", "Melody Bar on BOTH Screens"},
       {"Barra melodia sullo schermo principale", "Barra melodia sullo schermo secondario", "Barra melodia su ENTRAMBI gli schermi"}},
      {"ComboStileGriglia", {"No Style", "Regular", "Strong 1", "Strong 2", "Dashes 1", "Dashes 2"},
       {"Nessuno stile", "Normale", "Marcato 1", "Marcato 2", "Tratteggiato 1", "Tratteggiato 2"}},
      {"ComboStileTesto", {"Regular", "Strong 1", "Strong 2", "Selected strong 1", "Selected strong 2"},
       {"Normale", "Marcato 1", "Marcato 2", "Selezione marcata 1", "Selezione marcata 2"}},
      {"ComboStretch", {"Nothing", "Change dimension", "Font width"},
       {"Niente", "Cambia dimensione", "Larghezza carattere"}},
      {"ComboMetMethod", {"Metronome via Midi (deafult)", "Metronome via Audio Master Device", "Metronome via Audio Second Device"},
       {"Metronomo via Midi (predefinito)", "Metronomo via dispositivo audio principale", "Metronomo via secondo dispositivo audio"}},
      {"ComboNotation", {"Convert notation to English (C,D..)", "Leave unchanged compared to the file", "Convert notation to Italian (DO,RE..)"},
       {"Converti notazione in inglese (C,D..)", "Lascia invariato rispetto al file", "Converti notazione in italiano (DO,RE..)"}},
      {"ComboTast10", {"Song Loc. Points", "Muted tracks"},
       {"Punti Loc. del brano", "Tracce mute"}},
      {"ComboInterpMet", {"Interpreter to the right of the title", "Interpreter to the left of the title", "Interpreter under the title", "Interpreter above the title", "Author to the right of the title", "Author to the left of the title", "Author under the title", "Author above the title", "Order parameter to the right of the title", "Order parameter to the left of the title", "Order parameter under the title", "Order parameter above the title"},
       {"Interprete a destra del titolo", "Interprete a sinistra del titolo", "Interprete sotto il titolo", "Interprete sopra il titolo", "Autore a destra del titolo", "Autore a sinistra del titolo", "Autore sotto il titolo", "Autore sopra il titolo", "Parametro di ordinamento a destra del titolo", "Parametro di ordinamento a sinistra del titolo", "Parametro di ordinamento sotto il titolo", "Parametro di ordinamento sopra il titolo"}},
      {"ComboVideoAssMon", {"Lyrics of the video associated with both monitors", "Lyrics of the video associated only with Karaoke Monitor", "Lyrics of the video associated only with Main Monitor", "Do not display Associated Lyrics bar", "Do not display related Videos"},
       {"Testo del video associato su entrambi i monitor", "Testo del video associato solo sul monitor Karaoke", "Testo del video associato solo sul monitor principale", "Non mostrare la barra del testo associato", "Non mostrare i video associati"}},
      {"ComboSearchPos", {"Search Window on bottom", "Search Window on top"},
       {"Finestra di ricerca in basso", "Finestra di ricerca in alto"}},
      {"ComboPosSlist", {"Song list on the left", "Song list below", "Song list in the right side"},
       {"Lista brani a sinistra", "Lista brani in basso", "Lista brani sul lato destro"}},
      {"SysCombo", {"Device GS", "Device GM", "Device XG", "Device GM2", "Device GM-OFF", "USER"},
       {"Dispositivo GS", "Dispositivo GM", "Dispositivo XG", "Dispositivo GM2", "Dispositivo GM-OFF", "UTENTE"}},
      {"ComboAutoMix", {"Disabled", "Audio Only", "Audio & Midi"},
       {"Disattivato", "Solo audio", "Audio e Midi"}},
      {"ComboFps", {"Very fast 50ms", "Fast 100ms", "Medium 200ms", "Slow 400ms"},
       {"Molto veloce 50ms", "Veloce 100ms", "Medio 200ms", "Lento 400ms"}},
      {"ComboMediaImg", {"'Media' picture on either displays", "'Media' picture only on Karaoke monitor", "'Media' picture only on Main Display"},
       {"Immagine 'Media' su entrambi gli schermi", "Immagine 'Media' solo sul monitor Karaoke", "Immagine 'Media' solo sullo schermo principale"}},
      {"ComboMTask", {"No Multitasking (Safe Mode)", "Normal priority", "High priority"},
       {"Nessun multitasking (modalità provvisoria)", "Priorità normale", "Priorità alta"}},
      {"ComboTablet", {"Tablet key on the right of screen", "Tablet key on the left of screen", "Tablet key disabled"},
       {"Tastiera Tablet a destra", "Tastiera Tablet a sinistra", "Tastiera Tablet disattivata"}},
      {"ComboKeySens", {"Full Range", "Optimal corrections", "Hard keys", "Soft keys"},
       {"Gamma completa", "Correzioni ottimali", "Tasti duri", "Tasti morbidi"}},
  };
  // clang-format on
  return cases;
}

class OptionLists : public OptionsWindow {};

// Goes through both languages and, in each, through two loads of the same window, comparing every
// list of the table each time. The nested traces put the language, the load and the list into a
// failure message, since the same comparison runs for all of them.
TEST_F(OptionLists, EachListHoldsItsEntriesInOrderOnceInTheLanguageOfTheTexts) {
  for (const char* code : {"EN", "IT"}) {
    SCOPED_TRACE(code);
    // The language is set before the window opens because the load fills the lists with the texts
    // of the language in force.
    app().lang().SetLanguage(code);
    Open();
    // The settings import runs the load again on the open window.
    for (int load = 1; load <= 2; ++load) {
      SCOPED_TRACE(load);
      // The first pass checks what opening the window produced; only the second runs the load
      // again. A load that added entries without clearing the old ones would leave ComboLanguage
      // with 10 entries, not 5.
      if (load == 2) O().Form_Load();
      for (const ListCase& c : ListCases()) {
        SCOPED_TRACE(c.list);
        const auto* list = Find<QComboBox>(c.list);
        // The list is used through this pointer next, so a name that is not found has to stop the
        // test here.
        ASSERT_NE(list, nullptr);
        // The code is a plain character pointer, so it is wrapped in a string_view to compare the
        // text and not the address. Under IT, ComboKar2 is expected to start with "Nessun
        // effetto", while ComboWait has no Italian entries and keeps the English ones.
        const QStringList& want = std::string_view(code) == "IT" && !c.italian.isEmpty() ? c.italian : c.english;
        EXPECT_EQ(Entries(*list), want);
        // The user may choose from a list but not type into it.
        EXPECT_FALSE(list->isEditable());
      }
      // These two lists are checked by count alone, after each load, so entries doubled by the
      // second load would show here as well.
      EXPECT_EQ(O().ComboTema->count(), 23);
      EXPECT_EQ(O().ComboMetS1->count(), 128);
    }
    // The window is closed before the language changes, so that the next round opens it afresh and
    // its first pass again checks a plain opening.
    O().close();
  }
}

// Each list has one entry for each of the 128 MIDI notes, with the note number as its position.
// That makes the selected index usable as the note itself, so no entry may be left out or moved.
TEST_F(OptionLists, MetronomeSoundsAreTheDrumNotesAtTheirFullWidth) {
  Open();
  for (QComboBox* list : {O().ComboMetS1, O().ComboMetS2}) {
    // A wrong count ends the test at once, before the loop reports each note that is missing.
    ASSERT_EQ(list->count(), 128);
    // Every entry is 24 characters long, whatever its name. The size counts the blanks too, so
    // trimming the texts while filling the list would fail here.
    for (int note = 0; note < 128; ++note) EXPECT_EQ(list->itemText(note).size(), 24) << note;
    // An octave has 12 notes and note 0 is the C of octave -1. Note 60 is five octaves higher, 60
    // / 12 = 5, which makes it the C of octave 4. Checking both ends of that span fixes the octave
    // numbering as well as the start.
    EXPECT_TRUE(list->itemText(0).startsWith(QStringLiteral("(C -1)")));
    EXPECT_TRUE(list->itemText(60).startsWith(QStringLiteral("(C 4)")));
  }
  O().close();
}

// The stored song-list font is found only under its exact name, case included.
TEST_F(OptionLists, FontListIsTheScreensFontsSortedAndTheStoredFontFoundByItsExactName) {
  // The expected fonts are asked from Qt at run time, because they depend on the machine the test
  // runs on.
  const QStringList families = QFontDatabase::families();
  // The first family is used as the stored font, so at least one must be installed.
  ASSERT_FALSE(families.isEmpty());
  const QString family = families.front();
  struct FontCase {
    QString stored;
    bool found;
  };
  // The second case is the same family in another case: "Serif" is stored as "SERIF", and a name
  // already in capitals is stored in small letters. It must count as not found, just like the name
  // that no font has.
  const FontCase cases[] = {{family, true}, {family.toUpper() == family ? family.toLower() : family.toUpper(), false},
                            {QStringLiteral("No Such Font At All"), false}};
  for (const FontCase& c : cases) {
    SCOPED_TRACE(c.stored.toStdString());
    // The setting is saved while no window is open, since the stored font is looked up when the
    // window loads.
    SaveSettings([&](Settings& s) { s.SLISTFONT = c.stored.toStdString(); });
    Open();
    QStringList shown = Entries(*O().ComboFonts);
    QStringList sorted = families;
    std::stable_sort(sorted.begin(), sorted.end(),
                     [](const QString& a, const QString& b) { return a.compare(b, Qt::CaseInsensitive) < 0; });
    EXPECT_EQ(shown.size(), families.size());
    // Neighbours may compare as equal, because names that differ only in case have no fixed order
    // between them. Starting at 1 also keeps the loop from reading before the first entry, and it
    // does nothing for a list of one.
    for (int i = 1; i < shown.size(); ++i)
      EXPECT_LE(shown[i - 1].compare(shown[i], Qt::CaseInsensitive), 0) << i;
    // The order has been checked by now, so both lists are brought into the same exact order. What
    // is left to compare is the content: a missing, foreign or doubled font still makes them
    // differ.
    shown.sort();
    sorted.sort();
    EXPECT_EQ(shown, sorted);
    // The whole font list must be there in all three cases; only this flag depends on the stored
    // name.
    EXPECT_EQ(O().SongListFontFound, c.found);
    // Without closing, the next case would look at a window loaded with the previous font.
    O().close();
  }
}

}  // namespace
