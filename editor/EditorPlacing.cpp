// Placing fast in the level editor: duplicating, copying and pasting obstacles (across
// stages), and deleting the picked ones together.

#include <algorithm>

#include "editor/EditorShared.h"
#include "editor/MaptoolsEditor.h"
#include "engine/scene/World.h"
#include "game/GameUtil.h"
#include "game/Maptools.h"
#include "game/StageBounds.h"

namespace {

using namespace editor_shared;

/// The records of `objects` (obstacles of the current stage), in list order.
std::vector<Item> RecordsOf(const std::vector<eng::Object*>& objects, int stage) {
  // The result holds copies, so a caller can add to the stage's list while looping over them. It
  // is empty when the stage has no lists.
  std::vector<Item> records;
  const StageLists lists = ListsOf(stage);
  if (!lists.records) return records;
  for (eng::Object* o : objects) {
    const Obstacle* obstacle = ObstacleOf(o);
    // An object without an Obstacle, or whose index lies outside the list, is passed over, so the
    // result can be shorter than `objects`.
    if (obstacle && obstacle->iIndex >= 0 && obstacle->iIndex < static_cast<int>(lists.records->size())) {
      records.push_back((*lists.records)[static_cast<std::size_t>(obstacle->iIndex)]);
    }
  }
  return records;
}

}  // namespace

// Works on copies of the picked records: each is shifted, given a free place and added, and the
// whole batch is committed as one step, so a single undo takes it back.
void MaptoolsEditor::BtnDuplicate() {
  const std::vector<Item> records = RecordsOf(PickedObjects(), CurrentStage());
  if (records.empty()) {
    ShowStatus("DUPLICATE: pick an obstacle first");
    return;
  }
  const StageLists lists = ListsOf(CurrentStage());
  std::vector<eng::Object*> made;
  const double lane = LaneX();
  for (Item copy : records) {
    // Beside the original: to its right where the lane leaves room, else to its left.
    const double travel = copy.iObstacleType == OBSTACLETYPE::SAW ? std::max(copy.fSawWidth, 0.0) : 0.0;
    // With the lane edge at 10, a saw at x 2 with a travel of 4 would reach 2 + 5 + 4 = 11, so it
    // goes left to -3; an obstacle without travel goes to 7.
    const double right = copy.posX + 5 + travel <= lane ? copy.posX + 5 : copy.posX - 5;
    const eng::Vec2 at = FreePlace(copy, right, copy.posY);
    copy.posX = at.x;
    copy.posY = at.y;
    if (eng::Object* o = AddRecord(copy)) made.push_back(o);
  }
  // The copies become the picked ones, so a drag or another DUPLICATE acts on them and not on the
  // originals.
  Pick(made);
  const std::size_t last = lists.records->size() - 1;
  (void)CommitChange(made.size() == 1 ? "duplicated as " + std::string(KindWord(records.front().iObstacleType)) + " " +
                                            std::to_string(last) + " at " + Pair(lists.records->back().posX,
                                                                                lists.records->back().posY)
                                      : "duplicated " + std::to_string(made.size()) + " obstacles");
}

// The clipboard holds record values, not objects, so it outlives a deletion or a change of stage.
// With nothing picked, the earlier clipboard stays. No stage list changes, so nothing is
// committed.
void MaptoolsEditor::BtnCopy() {
  std::vector<Item> records = RecordsOf(PickedObjects(), CurrentStage());
  if (records.empty()) {
    ShowStatus("COPY: pick an obstacle first");
    return;
  }
  ltClipboard = std::move(records);
  ShowStatus("copied " + std::to_string(ltClipboard.size()) + (ltClipboard.size() == 1 ? " obstacle" : " obstacles") +
             ": PASTE puts them on the stage shown");
}

void MaptoolsEditor::BtnPaste() {
  if (ltClipboard.empty()) {
    ShowStatus("PASTE: nothing copied yet");
    return;
  }
  const StageLists lists = ListsOf(CurrentStage());
  if (!lists.records) return;
  // The copied group keeps its shape, its top at the middle of the view.
  double groupTop = ltClipboard.front().posY;
  for (const Item& r : ltClipboard) groupTop = std::max(groupTop, r.posY);
  // One shift serves the whole group: records at heights 30 and 24 with the view's middle at 100
  // get 70, and are tried at 100 and 94.
  const double dy = Snapped(ViewCentreHeight()) - groupTop;
  std::vector<eng::Object*> made;
  for (Item copy : ltClipboard) {
    const eng::Vec2 at = FreePlace(copy, copy.posX, copy.posY + dy);
    copy.posX = at.x;
    copy.posY = at.y;
    if (eng::Object* o = AddRecord(copy)) made.push_back(o);
  }
  Pick(made);
  (void)CommitChange("pasted " + std::to_string(made.size()) + (made.size() == 1 ? " obstacle" : " obstacles") +
                     " on stage " + std::to_string(CurrentStage()));
}

void MaptoolsEditor::DeletePicked() {
  const StageLists lists = ListsOf(CurrentStage());
  std::vector<int> indices;
  for (eng::Object* o : PickedObjects()) {
    if (const Obstacle* obstacle = ObstacleOf(o)) indices.push_back(obstacle->iIndex);
  }
  if (!lists.records || indices.empty()) {
    ShowStatus("DELETE: nothing is picked");
    return;
  }
  // Highest index first, since each erase moves the later entries down: with 2 and 5 picked,
  // erasing 2 first would leave the old 5 at 4.
  std::sort(indices.rbegin(), indices.rend());
  std::string single;
  for (int k : indices) {
    if (k < 0 || k >= static_cast<int>(lists.records->size()) || k >= static_cast<int>(lists.instances->size())) continue;
    // Named before the erase, while index k still means this record.
    single = std::string(KindWord((*lists.records)[static_cast<std::size_t>(k)].iObstacleType)) + " " + std::to_string(k);
    lists.records->erase(lists.records->begin() + k);
    eng::Object* o = (*lists.instances)[static_cast<std::size_t>(k)].Get();
    if (Obstacle* obstacle = ObstacleOf(o)) {
      for (auto& star : obstacle->dummyStars) game_util::SetActive(star, false);  // back to the pool
    }
    if (o) {
      o->SetActive(false);
      GetWorld().Destroy(o);
    }
    // Erased even when the instance was already gone, so that records and instances stay matched
    // by index.
    lists.instances->erase(lists.instances->begin() + k);
  }
  // An obstacle finds its record through iIndex, so the indices must follow the shortened list:
  // after 2 is deleted, the old 3 becomes 2.
  for (std::size_t j = 0; j < lists.instances->size(); ++j) {
    if (Obstacle* other = ObstacleOf((*lists.instances)[j].Get())) other->iIndex = static_cast<int>(j);
  }
  // Cleared before Pick, whose ShowPicked prefers the selected object to the picked ones.
  objSelected.Reset();
  Pick({});
  ShowObstacleCount();
  (void)CommitChange(indices.size() == 1 ? "deleted " + single
                                         : "deleted " + std::to_string(indices.size()) + " obstacles");
}
