// Shows the visitor's own time beside the server's.
document.addEventListener('DOMContentLoaded', function () {
  var clock = document.getElementById('clock');
  if (clock) {
    clock.title = 'Your clock: ' + new Date().toLocaleTimeString();
  }
});
