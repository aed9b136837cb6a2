/*
 * Runs bounded_image::storeFile through runOffThread and gives the caller one kind of result,
 * whether the work succeeded or threw.
 */
#include "features/settings/image_pick_state.h"

#include "session/auth/off_thread.h"

#include <exception>
#include <optional>

void takeImageFile(QObject* context, const QString& path, const bounded_image::StoreRules& rules,
                   std::function<void(const bounded_image::Stored&)> done)
{
    runOffThread(
        context, [path, rules] { return bounded_image::storeFile(path, rules); },
        [done = std::move(done)](std::optional<bounded_image::Stored> stored, std::exception_ptr error) {
            if (error || !stored) {
                // A throw becomes an ordinary refusal, so callers handle failure through the same
                // Stored value.
                done({{}, bounded_image::Refusal::unreadable});
                return;
            }
            done(*stored);
        });
}
