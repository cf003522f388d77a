#pragma once

#include <QObject>

#include "editor/plugins/plugin_host.h"

class TMain;

// The main window's caption plug-in side: the plug-in grid and the rerun
// button joined to the PluginHost, and the video box's double-click for
// host-frame mode.  UI thread.
class MainPlugins : public QObject, public plugins::PluginHostWindow {
public:
    explicit MainPlugins(TMain& window);

    plugins::PluginHost host;

    // Fills the grid from the plug-in folder.
    void SearchDLL();

    // PluginHostWindow, on the window.
    bool liveDisplayOn() const override;
    void pausePlayer() override;
    void clearLiveArmed() override;
    bool canSeek() const override;
    std::int64_t playerPosition100ns() const override;
    void showTitlePage() override;
    void titlesChanged() override;
    void setRerunEnabled(bool enabled) override;
    void deliverPluginEvents() override;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    TMain& window_;
};
