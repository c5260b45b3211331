/*
 * Maps errno values to fixed German phrases through one switch, without asking the C library, so
 * the wording does not depend on the process locale. Codes that mean the same to a user share a
 * phrase.
 */
#include "systemerror.h"

#include <cerrno>

namespace ruma::common {

std::string SystemErrorText(int err)
{
    switch (err) {
    case 0: return "kein Fehler";
    case ENOENT: return "Datei oder Ordner nicht vorhanden";
    // A missing access right and a forbidden operation read alike: both EACCES and EPERM give
    // "Zugriff verweigert".
    case EACCES:
    case EPERM: return "Zugriff verweigert";
    case EEXIST: return "ist schon vorhanden";
    case ENOTDIR: return "ist kein Ordner";
    case EISDIR: return "ist ein Ordner";
    case ENOSPC: return "kein Platz mehr auf dem Datenträger";
    // Kept apart from ENOSPC, since here the user's quota is used up while the disk may still have
    // room.
    case EDQUOT: return "Speicherkontingent erschöpft";
    case EROFS: return "Datenträger ist schreibgeschützt";
    case ENAMETOOLONG: return "Name zu lang";
    case EIO: return "Ein-/Ausgabefehler";
    case EBUSY: return "Gerät oder Datei wird benutzt";
    case ENODEV:
    case ENXIO: return "Gerät nicht vorhanden";
    case EMFILE:
    case ENFILE: return "zu viele offene Dateien";
    case ENOMEM: return "nicht genug Arbeitsspeicher";
    case EADDRINUSE: return "Adresse wird schon benutzt";
    case EADDRNOTAVAIL: return "Adresse nicht verfügbar";
    case ECONNREFUSED: return "Verbindung abgelehnt";
    case ECONNRESET: return "Verbindung von der Gegenseite getrennt";
    case ETIMEDOUT: return "Zeitüberschreitung";
    case EHOSTUNREACH:
    case ENETUNREACH: return "Rechner nicht erreichbar";
    case EPIPE: return "Verbindung unterbrochen";
    case EINVAL: return "ungültiger Wert";
    case ELOOP: return "zu viele symbolische Verknüpfungen";
    case ETXTBSY: return "Datei wird ausgeführt";
    case EFBIG: return "Datei zu groß";
    // The number stays in the text so that it can be looked up: 9999 gives "Systemfehler 9999".
    default: return "Systemfehler " + std::to_string(err);
    }
}

}  // namespace ruma::common
