// Time on its way to the server: the actions that record a submission before it is posted and
// settle it afterwards, and what the views ask of the records.
#pragma once

#include <string>

#include "ui/core/ActionSteps.h"

namespace stintbar::core {

// The record that holds this request's time on its way, or null.
const Submission* submissionCovering(const TrackerState& s, const std::string& requestId);
const Submission* findSubmission(const TrackerState& s, const std::string& submissionId);
// Every record left from an earlier run: nobody knows how its last attempt ended.
TrackerState withEverySubmissionUncertain(TrackerState s);

}  // namespace stintbar::core

namespace stintbar::core::actions {

// "beginSubmission" {submission}: records it unless one of its requests is gone or already on its
// way (then the unchanged state is broadcast, so the window that asked sees the refusal).
Result beginSubmission(const TrackerState& s, const Args& a, ActionContext& c);
// "retrySubmission" {submission, attempt}: an uncertain record gets a new attempt; otherwise the
// unchanged state is broadcast.
Result retrySubmission(const TrackerState& s, const Args& a, ActionContext& c);
// "acceptSubmission" {submission}: the server has it; its commit and the record's removal are one
// change, so it can never be committed twice.
Result acceptSubmission(const TrackerState& s, const Args& a, ActionContext& c);
// "dropSubmission" {submission}: the server refused it, or the user says it never arrived.
Result dropSubmission(const TrackerState& s, const Args& a, ActionContext& c);
// "markSubmissionUncertain" {submission}: the attempt ended without an answer.
Result markSubmissionUncertain(const TrackerState& s, const Args& a, ActionContext& c);

}  // namespace stintbar::core::actions
