// The framework's own message texts, in one place. They are the platform's
// French texts and are used exactly as they stand.
#pragma once

namespace platform::messages {

// Each %s or %d in these texts is filled with the argument the raising code passes.
inline constexpr char kFCreateError[] = "Impossible de créer le fichier %s";
inline constexpr char kFOpenError[] = "Impossible d'ouvrir le fichier %s";
inline constexpr char kReadError[] = "Erreur de lecture du flux";
inline constexpr char kWriteError[] = "Erreur d'écriture dans le flux";
// %d takes the index that was out of range as an int, as TList passes it.
inline constexpr char kListIndexError[] = "Index de liste hors limites (%d)";
// The two %s are filled in order with the two names.
inline constexpr char kAssignError[] = "Impossible d'affecter %s à %s";
inline constexpr char kOutOfMemory[] = "Mémoire insuffisante";
inline constexpr char kOutOfResources[] = "Plus de ressources système";
inline constexpr char kScanLine[] = "Indice ligne hors limites";
inline constexpr char kOperationAborted[] = "Opération abandonnée";
inline constexpr char kInvalidBitmap[] = "L'image bitmap n'est pas valide";
inline constexpr char kInvalidPixelFormat[] = "Format de pixel incorrect";
// The template supplies the dot, so %s takes the extension without its leading dot.
inline constexpr char kUnknownExtension[] = "Extension de fichier image inconnue (.%s)";
inline constexpr char kUnknownClipboardFormat[] = "Format Presse-papiers non supporté";
// %s takes the handle's text.
inline constexpr char kInvalidGdiHandle[] = "Handle graphique incorrect (%s)";
inline constexpr char kInvalidMemoryHandle[] = "Handle de mémoire globale incorrect (%s)";
inline constexpr char kDisplayUnavailable[] = "Impossible d'ouvrir l'écran %s";
inline constexpr char kNoDisplayName[] = "(aucun écran défini)";
inline constexpr char kNoCanvasHandle[] = "Le canevas ne permet pas de dessiner";
inline constexpr char kInvalidIcon[] = "Icône incorrecte";
inline constexpr char kPngIcon[] = "Les icônes compressées en PNG ne sont pas supportées";
// A single text with no placeholders, used as it stands.
inline constexpr char kIconSizeFixed[] = "Impossible de modifier la taille d'une icône";
inline constexpr char kInvalidMetafile[] = "Métafichier incorrect";
// Descriptions of the registered file formats.
inline constexpr char kIconDescription[] = "Icônes";
inline constexpr char kMetafileDescription[] = "Métafichiers gifgrab";
// Caption of the error box whose text comes from the template below.
inline constexpr char kErrorBoxCaption[] = "Erreur d'application";
// The error box template; its address field prints as 16 hexadecimal digits.
inline constexpr char kErrorBoxTemplate[] = "Exception %s dans le module %s à %016llX.\n%s%s";

}  // namespace platform::messages
