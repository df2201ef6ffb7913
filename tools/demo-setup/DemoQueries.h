#pragma once

class Connection;

// The demo's saved customer queries in tbKSNSorguListesi: one top-level entry per query document of the
// resources (":/queries", in file name order), stored as the operator's "&Ekle..." stores a file, and below
// the birthday query a template with a weekly automatic run, as "&Kaydet..." stores one.
void addDemoQueries(Connection &erp);
