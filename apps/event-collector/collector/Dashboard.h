#pragma once
// The collector's dashboard: one self-contained HTML page (styles and script inline, nothing
// loaded from elsewhere) that reads /kpis from the collector serving it and draws its figures and
// charts as SVG, again every few seconds.

#include <string>

namespace ORV::Tools::EventCollector {

/// The page served at GET /.
const std::string& DashboardPage();

/// Seconds between two refreshes of the page's figures.
constexpr int DashboardRefreshSeconds = 5;

}  // namespace ORV::Tools::EventCollector
