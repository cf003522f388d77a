#pragma once

#include <QImage>
#include <QMainWindow>

#include <cstddef>
#include <memory>

#include "editor/media/media_state.h"
#include "platform/media/player.h"

namespace common {
struct PicPluginInfo;
struct PicCaptionResult;
}  // namespace common
namespace document {
class DocumentSession;
}  // namespace document
namespace plugins {
class PluginHost;
}  // namespace plugins
namespace render {
class LiveDisplay;
}  // namespace render

class QAction;
class QFrame;
class QLabel;
class QMenu;
class QScrollBar;
class QSlider;
class QSpinBox;
class QStatusBar;
class QTabWidget;
class QTableWidget;
class QTextEdit;
class QTimer;
class QToolBar;
class QToolButton;
class MainMedia;
class MainPlugins;
class MainRender;
class MainTiming;
class MainTransport;
class MediaGraph;
class StatusPanel;
class VideoBoxWidget;

// The title editor's main window.  Its construction is the editor's whole
// initialisation; closing it always succeeds and releases everything in an
// order that leaves no callback running on freed objects.
class TMain : public QMainWindow {
public:
    TMain();
    ~TMain() override;

    // Fits the video box to a video of the given size (see fitVideoBox).
    void VideoSize(int width, int height);

    // Commands of this window.
    void N7Click();         // quit
    void CopyRightClick();  // About
    void N14Click();        // help
    void N15Click();        // check for a newer version

    // Media opening, dubbing rates, frame grabbing and the snapshot
    // (defined in editor/media/main_media.cpp).
    void N3Click();
    void OpenAudioClick();
    void N29971Click();
    void N251Click();
    void N241Click();
    void N6Click();
    void N8Click();
    void SaveBmp();
    // Live compositing's entry point: every video sample, in place, on the
    // streaming thread inside the second grabber's critical section.
    void MyEvent(platform::media::VideoSample& sample, std::size_t lengthBytes,
                 double sampleSeconds);
    MainMedia& mediaSide() { return *mediaSide_; }
    // The filter graph: the player with its video window and both grabbers
    // joined.  It is the transport's player (TransportPlayer); null only
    // after the window has closed.
    MediaGraph* FilterGraph = nullptr;
    // The transport tool bar, step timers and timeline
    // (editor/media/main_transport.cpp).
    MainTransport& transportSide() { return *transport_; }

    // Title document commands (main_document.cpp).
    void N2Click();  // open document
    void N4Click();  // new document
    void NewTiTleFileClick();
    void OpenTiTleFileClick();
    void CloseTiTleFileClick();
    void DeleteTiTleClick();
    void EditWrodClick();
    void TiT_EditClick();
    // Refills the title grid from the index, and the listing control.
    void SearchAndShowQvt();
    // Stores a produced plug-in result in the document; the caption plug-in
    // host calls it.  True when it was stored.
    bool storeCaption(const common::PicPluginInfo& info, const common::PicCaptionResult& result);
    document::DocumentSession& documentSession() { return *Document; }

    // Caption plug-ins and host-frame mode (main_plugins.cpp).
    void SearchDLL();
    void DLLDblClick();
    void DOTiTleClick();
    void VideoWindowDblClick();
    plugins::PluginHost& pluginHost();
    // Live titles (main_render.cpp).
    void Follow_TiTleClick();
    render::LiveDisplay& liveDisplay();
    // Karaoke and dialogue timing, KSC conversion and AviSynth scripts
    // (main_timing.cpp).
    MainTiming& timingSide() { return *timing_; }

    // Repaints the status bar's panel from the media state.
    void refreshStatusBar();
    StatusPanel* statusPanel() const { return StatusBar1Panel; }

    // The media state; UI thread, except its members marked otherwise.
    MediaState media;

    // Menu "&文    件".
    QAction* N2;
    QAction* OpenAudio;
    QAction* N3;
    QAction* N4;
    QAction* CloseTiTleFile;
    QAction* AVS1;
    QAction* KSC;
    QAction* N7;
    // Menu "&设    置".
    QAction* N6;
    QAction* N8;
    QMenu* SetFrame;
    QAction* N29971;
    QAction* N251;
    QAction* N241;
    QMenu* ChangeSpeed;
    QAction* JD_1;
    QAction* JD_2;
    QAction* Follow_TiTle;
    QMenu* ForwardStyle;
    QAction* OK;
    QAction* Movie;
    // Menu "&帮    助".
    QAction* CopyRight;
    QAction* N14;
    QAction* N15;
    // Menu "&无模式字幕".
    QMenu* Premiere;
    QAction* NewTiTleFile;
    QAction* OpenTiTleFile;

    // Fixed controls, positions in client pixels.
    QLabel* Image4;
    QLabel* Image6;
    QLabel* Image5;
    QFrame* InfoPanel;
    QLabel* VideoFile;
    QLabel* CaptFile;
    VideoBoxWidget* VideoWindow;
    QImage Image7;  // the 640 x 384 no-video picture
    QToolBar* ToolBar1;
    QToolButton* BT_Start;
    QToolButton* BT_HTFrame;
    QToolButton* BT_Play;
    QToolButton* BT_Stop;
    QToolButton* BT_QJFrame;
    QToolButton* BT_End;
    QLabel* TimePanel;
    QSlider* SoundBar;
    QLabel* LineImage;
    QScrollBar* LineBar;
    QTableWidget* DLL;
    QToolButton* DOTiTle;  // reruns the last plug-in
    QImage HostFrameBmp;   // the video box picture in host-frame mode
    QTabWidget* CtrlPage;
    QWidget* TiTlePage;
    QWidget* KarokPage;
    QWidget* MovieTiTle;
    QTableWidget* TiT_Edit;
    QTextEdit* CaptionEdit;
    QSpinBox* FrameValue;      // start frame for EditWrod
    QToolButton* EditWrod;     // moves the selected title's start
    QToolButton* DeleteTiTle;  // deletes the selected title
    QStatusBar* StatusBar1;

    // Timers of the window; all stop before anything they use is released.
    QTimer* AATimer1;  // 100 ms: time display and timeline cursor
    QTimer* FTimer;    // 50 ms: ends a video frame step
    QTimer* AATimer2;  // one period: ends an audio frame step

protected:
    void closeEvent(QCloseEvent* event) override;

private:
    void createMenus();
    void createControls();
    void createTimers();
    void FormCreate();
    void FormCloseQuery();
    void createDocumentControls();
    void closeDocumentOnExit();

    void createMediaSide();
    void releaseMediaSide();
    void createTransport();
    void createRenderSide();
    void createPluginSide();
    // After the graph: the plug-in host and the live titles with the
    // bitmaps and the table they hold.
    void releaseTitleSides();
    // MyEvent's drawing of the live titles, on the streaming thread.
    void composeLiveTitles(platform::media::VideoSample& sample);
    void createTimingPages();

    StatusPanel* StatusBar1Panel = nullptr;
    // The graph, its grabbers and the bitmaps they write.
    std::unique_ptr<MainMedia> mediaSide_;
    std::unique_ptr<MainTransport> transport_;
    // Live titles and the plug-in host; both outlive the graph's callbacks.
    std::unique_ptr<MainRender> render_;
    std::unique_ptr<MainPlugins> plugins_;

    // The title document and its commands; UI thread.
    std::unique_ptr<document::DocumentSession> Document;
    bool closed_ = false;
    std::unique_ptr<MainTiming> timing_;
};
