#pragma once
// What the game needs from an ad network, and nothing more: initialise with an id, load an ad
// of a kind with a unit id and a plain request, ask whether it is loaded, show it, and hear
// back through event callbacks; a show may also end with a result (failed, skipped,
// finished). Our house networks (HouseAdNetwork) fill this; a real SDK could fill it later.
// Every callback arrives on the main thread, never from inside the call that caused it,
// except a show that fails at once.
#include <functional>
#include <string>

namespace rb {

enum class AdKind { Banner, Interstitial, Rewarded };
enum class ShowResult { Failed = 0, Skipped = 1, Finished = 2 };

// Where the banner sits. Scene data stores the number.
enum class BannerPosition { Top = 0, Bottom = 1, TopLeft = 2, TopRight = 3, BottomLeft = 4, BottomRight = 5, Center = 6 };

const char* toString(AdKind kind);
const char* toString(ShowResult result);
// "top", "bottom", "topLeft", ... (any case); false for anything else.
bool parseBannerPosition(const std::string& text, BannerPosition* out);

// The callbacks of one kind of ad; any of them may be empty.
struct AdEvents {
  std::function<void()> loaded;
  std::function<void(const std::string& message)> failedToLoad;
  std::function<void()> opened;
  std::function<void()> started;  // rewarded videos: playback began
  std::function<void()> rewarded;  // rewarded videos: watched to the end
  std::function<void()> closed;
  std::function<void()> leftApplication;
};

class AdNetwork {
public:
  using ResultCallback = std::function<void(ShowResult)>;
  virtual ~AdNetwork() = default;

  // The name the game reports the network by ("Kelvo", "Surit").
  virtual const std::string& name() const = 0;
  // A network that needs it loads nothing before this.
  virtual void initialise(const std::string& id) = 0;
  virtual bool initialised() const = 0;
  // Replaces the callbacks of that kind.
  virtual void setEvents(AdKind kind, AdEvents events) = 0;
  // Starts loading an ad; a load already going is replaced. The answer comes as loaded or
  // failedToLoad.
  virtual void load(AdKind kind, const std::string& unitId) = 0;
  virtual bool isLoaded(AdKind kind) const = 0;
  // Shows the loaded ad of that kind (a banner stays until hidden); returns false, with
  // onResult(Failed), when there is none or it cannot be shown.
  virtual bool show(AdKind kind, ResultCallback onResult = {}) = 0;
  // Banners: hide keeps the ad for a later show; destroy drops it.
  virtual void hide(AdKind kind) = 0;
  virtual void destroy(AdKind kind) = 0;
  virtual void setBannerPosition(BannerPosition position) = 0;
};

}  // namespace rb
