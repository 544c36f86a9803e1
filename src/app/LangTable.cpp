// The built-in user-interface texts: entry number, then Italian, English, German, French and
// Spanish. Constant.
#include "app/ConstLang.h"

namespace {

// clang-format off
const LangRow kRows[] = {
  {1, "Opzioni Midi 1", "Midi Options 1", "Midi Optionen 1", "Midi Options 1", "Opciones Midi 1"},
  {10, "Note off parziale\r\n(Sconsigliato)", "Partial Note off\r\n(Not Recommended)", "Teilweise Note off\r\n(Nicht empfohlen)", "Partiellement Note off\r\n(Non recommandé)", "Parcialmente Note off\r\n(No se recomienda)"},
  {89, "Annulla", "Cancel", "Abbrechen", "Avorter", "Abortar"},
  {112, "Error!", "Error!", "Fehler!", "ERROR!", "Error!"},
  {115, "Warning!", "Warning!", "Warnung!", "Attention!", "Advertencia!"},
  {117, "Info", "Info", "Info", "Info", "Info"},
  {118, "Primo avvio", "First Time in Use", "Erstes Mal benutzt", "Première utilisation", "Uso por primera vez"},
  {119, "Opzioni non trovate saranno usate le impostazioni di default.", "Option not found use default settings.", "Option nicht gefunden, nutzen Sie die Standardeinstellungen.", "Option pas trouvé, utilisez les paramètres standard.", "Opcisn no encontrado, utilizar la configuracisn predeterminada."},
  {292, "Confermi l'uscita dal programma ?", "Confirm to quit?", "Bestätigen um zu beenden?", "Confirmer pour terminer?", "Confirmar para terminar?"},
  {498, "Utilizzare le impostazioni correnti?\r\nScegliere NO per utilizzare le opzioni di default", "Keep current settings?\r\nChoose NO for default settings", "Aktuelle Einstellungen behalten?\r\nFür Standardeinstellungen NEIN wählen", "Gardez les parameters actuels?\r\nChoisir No pour les paramètres standard", "Mantenga ajustes actuales?\r\npara estándar ajustes seleccione NO"},
};
// clang-format on

}  // namespace

// Gives callers read access to the table, which is local to this file. The row index is not the
// entry number, since the numbers have gaps: entry 117 stands at index 5, so a text has to be
// looked up by comparing numbers. The rows are in ascending order of number.
const LangRow* LangTable(int& count) {
  // Worked out from the array itself, so an added row is counted without a second edit; the ten
  // rows here give 10.
  count = int(sizeof kRows / sizeof kRows[0]);
  // The array decays to a pointer and loses its length, and no end row marks the last entry, so a
  // reader must stop at `count`. The rows have static storage: the pointer stays valid for the
  // whole run and must not be freed.
  return kRows;
}
