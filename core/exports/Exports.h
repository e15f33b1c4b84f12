#pragma once

// The three entry points the ERP host calls, with C linkage. Failures come back to the
// host as C++ exceptions (std::exception), as the host's own calls expect.

#include <cstdint>

extern "C" {
// Adopts the host's database session (its handle), takes over the connection parameters the
// host left in NORVA.NORVA_SESSION, sets the language and installs the exception hook.
void DBSync(std::intptr_t application, void* databaseHandle, std::intptr_t reserved);
// Opens the visitor register, modally (returns when it is closed) or not.
void EX_F_Visita(std::intptr_t application, std::uint8_t modal);
// Releases the module-wide instances before the host unloads the library.
void LibExit();
}
