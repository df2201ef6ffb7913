#pragma once

#include "platform/data/ConnectionParams.h"
#include "platform/data/SqlScript.h"

class Connection;

// The system's own tables (tbKSN...): the creation and upgrade scripts per provider, and the steps that
// run them. The SQL Server scripts are the reference; the SQLite ones create the same tables, columns and
// defaults.
namespace Schema {

// Creates tbKSNVeriTabani, the registry of ERP databases, in the program database.
SqlScript scrptVeriTabani(Provider provider);
// Creates every table of an ERP database with its indexes; one object per batch.
SqlScript scrptTablo(Provider provider);
// Brings the tables of an older ERP database up to date (tbKSNAlisverisGonderilen, the wider
// tbKSNSMSAyarlari.parola, the index on tbKSNListe.kayit_tarihi, the opt-out list, the last run of the
// prepaid order rule and the one mark per prepaid order).
SqlScript scrptUpdate1(Provider provider);
// The widening of tbKSNSMSAyarlari.parola on its own; empty where the provider needs none (SQLite).
QString passwordWideningStatement(Provider provider);

} // namespace Schema

// Runs scrptVeriTabani on the program connection; a table that exists is no error.
void VeriTabaniTablosuOlustur(Connection &connection);

// Creates and upgrades the tables of the ERP database on `connection`: scrptTablo, then scrptUpdate1, then
// the parola widening once more. Every failing batch is skipped without notice, so existing objects are no
// error; nothing is dropped and no row is written.
void TablolariOlustur(Connection &connection);
